#include "support/DialogosRoteiro.h"

DialogosRoteiro &DialogosRoteiro::Instalar()
{
  auto roteiro = std::make_unique<DialogosRoteiro>();
  DialogosRoteiro &ref = *roteiro;
  InstalarDialogos(std::move(roteiro));
  return ref;
}

void DialogosRoteiro::Desinstalar() { InstalarDialogos(nullptr); }

QList<DialogosRoteiro::Chamada> DialogosRoteiro::Chamadas(const QString &rotina) const
{
  QList<Chamada> r;
  for (const Chamada &c : m_chamadas)
    if (c.rotina == rotina)
      r.append(c);
  return r;
}

QStringList DialogosRoteiro::Textos(const QStringList &rotinas) const
{
  QStringList r;
  for (const Chamada &c : m_chamadas)
    if (rotinas.contains(c.rotina))
      r.append(c.texto);
  return r;
}

QVariant DialogosRoteiro::Proxima(const QVariant &silenciosa)
{
  return m_respostas.isEmpty() ? silenciosa : m_respostas.dequeue();
}

int DialogosRoteiro::Mensagem(const QString &texto, const QString &titulo, int estilo, bool firstButtonDefault)
{
  int silenciosa = IDOK;
  switch (estilo & 0xF) {
  case MB_YESNO: silenciosa = IDNO; break;
  case MB_OKCANCEL:
  case MB_RETRYCANCEL: silenciosa = IDCANCEL; break;
  default: break;
  }
  const int r = Proxima(silenciosa).toInt();
  Chamada c;
  c.rotina = QStringLiteral("Mensagem");
  c.texto = texto;
  c.titulo = titulo;
  c.estilo = estilo;
  c.firstButtonDefault = firstButtonDefault;
  c.resposta = r;
  Registrar(c);
  return r;
}

int DialogosRoteiro::MensagemTempo(const QString &texto, const QString &titulo, int segundos,
                                   const std::optional<QFont> &, int tipo, bool bloquearTudo)
{
  const int r = Proxima(tipo == 2 && segundos > 0 ? IDYES : IDNO).toInt();
  Chamada c;
  c.rotina = QStringLiteral("MensagemTempo");
  c.texto = texto;
  c.titulo = titulo;
  c.segundos = segundos;
  c.tipo = tipo;
  c.bloquearTudo = bloquearTudo;
  c.resposta = r;
  Registrar(c);
  return r;
}

QString DialogosRoteiro::InputSenha(const QString &titulo, const QString &prompt, const QString &padrao)
{
  const QString r = Proxima(padrao).toString();
  Chamada c;
  c.rotina = QStringLiteral("InputSenha");
  c.titulo = titulo;
  c.texto = prompt;
  c.detalhe = padrao;
  c.resposta = r;
  Registrar(c);
  return r;
}

int DialogosRoteiro::InputNumero(const QString &titulo, const QString &prompt, int padrao)
{
  const int r = Proxima(0).toInt();
  Chamada c;
  c.rotina = QStringLiteral("InputNumero");
  c.titulo = titulo;
  c.texto = prompt;
  c.numero = padrao;
  c.resposta = r;
  Registrar(c);
  return r;
}

bool DialogosRoteiro::InputTexto(const QString &titulo, const QString &prompt, QString &valor)
{
  const QVariant r = Proxima(QVariant());
  Chamada c;
  c.rotina = QStringLiteral("InputTexto");
  c.titulo = titulo;
  c.texto = prompt;
  c.detalhe = valor;
  c.resposta = r;
  Registrar(c);
  if (!r.isValid())
    return false;
  valor = r.toString();
  return true;
}

QString DialogosRoteiro::AbrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro)
{
  return Arquivo(QStringLiteral("AbrirArquivo"), titulo, pasta, filtro);
}

QString DialogosRoteiro::EscolherPasta(const QString &titulo, const QString &pasta)
{
  return Arquivo(QStringLiteral("EscolherPasta"), titulo, pasta, QString());
}

QString DialogosRoteiro::SalvarArquivo(const QString &titulo, const QString &pasta, const QString &filtro)
{
  return Arquivo(QStringLiteral("SalvarArquivo"), titulo, pasta, filtro);
}

QString DialogosRoteiro::SalvarArquivoComTipo(const QString &titulo, const QString &pasta, const QStringList &filtros,
                                              int &tipo)
{
  if (m_respostas.isEmpty() || m_respostas.head().typeId() != QMetaType::QVariantList)
    return IDialogos::SalvarArquivoComTipo(titulo, pasta, filtros, tipo);
  const QVariantList r = m_respostas.dequeue().toList();
  tipo = r.value(1).toInt();
  Chamada c;
  c.rotina = QStringLiteral("SalvarArquivoComTipo");
  c.titulo = titulo;
  c.texto = pasta;
  c.detalhe = filtros.join(QStringLiteral(";;"));
  c.numero = tipo;
  c.resposta = r.value(0);
  Registrar(c);
  return r.value(0).toString();
}

QString DialogosRoteiro::Arquivo(const QString &rotina, const QString &titulo, const QString &pasta,
                                 const QString &filtro)
{
  const QString r = Proxima(QString()).toString();
  Chamada c;
  c.rotina = rotina;
  c.titulo = titulo;
  c.texto = pasta;
  c.detalhe = filtro;
  c.resposta = r;
  Registrar(c);
  return r;
}

void DialogosRoteiro::ExibirStatus(const QString &titulo, const QString &status)
{
  Chamada c;
  c.rotina = QStringLiteral("ExibirStatus");
  c.titulo = titulo;
  c.texto = status;
  Registrar(c);
}

void DialogosRoteiro::FecharStatus()
{
  Chamada c;
  c.rotina = QStringLiteral("FecharStatus");
  Registrar(c);
}

void DialogosRoteiro::ExibirProgresso(const QString &titulo, const QString &texto, const QString &detalhe,
                                      int maximo)
{
  Chamada c;
  c.rotina = QStringLiteral("ExibirProgresso");
  c.titulo = titulo;
  c.texto = texto;
  c.detalhe = detalhe;
  c.numero = maximo;
  Registrar(c);
}

void DialogosRoteiro::IncrementarProgresso(int milissegundos)
{
  Chamada c;
  c.rotina = QStringLiteral("IncrementarProgresso");
  c.numero = milissegundos;
  Registrar(c);
}

void DialogosRoteiro::FecharProgresso()
{
  Chamada c;
  c.rotina = QStringLiteral("FecharProgresso");
  Registrar(c);
}
