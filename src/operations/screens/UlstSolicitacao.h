#pragma once
// "Lista de Solicitações USO/CONSUMO": the requests of a period by situation, sector and requester;
// authorised ones in green, cancelled in red, denied struck through.
#include "foundation/screens/UlstBase.h"
#include "operations/screens/ApoioTelasSolicitacao.h"

class TlstSolicitacao : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstSolicitacao(QWidget *parent = nullptr);

  solicitacao::TFiltrosSolicitacao Filtros;
  TBotaoTela *btnImpSolicitacao;

  void Filtrar();

protected:
  void FormShow() override;

private:
  void btnPessoaClick();
  void Buscar();
  void Limpar();
  void Apagar();
  void ImprimirSolicitacao();
  void ComprovanteEntrega();
  qint64 IdAtual() const;
};
