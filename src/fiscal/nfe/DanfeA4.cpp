#include "fiscal/nfe/DanfeA4.h"
#include "core/Numeros.h"

#include "platform/report/Relatorio.h"

#include <QLocale>

namespace emissaonfe {

namespace {

constexpr double kLarguraDanfe = 190; // A4 portrait less 10 mm margins

// One field box of the DANFE: a frame with a small caption and its value.
void CaixaDanfe(TRelBanda &b, double x, double y, double w, double h, const QString &titulo, const QString &valor,
                Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter, int tamanho = 8)
{
  TRelElemento q;
  q.tipo = TRelTipoElemento::Quadro;
  q.area = QRectF(x, y, w, h);
  q.borda = true;
  b.Adicionar(q);
  TRelElemento &t = b.Rotulo(QString(), QRectF(x + 0.8, y + 0.3, w - 1.6, 2.6), titulo);
  t.fonte = QFont(QStringLiteral("Arial"), 5);
  TRelElemento &v = b.Rotulo(QString(), QRectF(x + 0.8, y + 2.6, w - 1.6, h - 2.8), valor);
  v.fonte = QFont(QStringLiteral("Arial"), tamanho);
  v.alinhamento = alinhamento;
}

void TituloDanfe(TRelBanda &b, double y, const QString &texto)
{
  TRelElemento &t = b.Rotulo(QString(), QRectF(0, y, kLarguraDanfe, 3.5), texto);
  t.fonte = QFont(QStringLiteral("Arial"), 6, QFont::Bold);
}

QString DocumentoDanfe(const QString &cnpj, const QString &cpf)
{
  if (cnpj.size() == 14)
    return cnpj.left(2) + u'.' + cnpj.mid(2, 3) + u'.' + cnpj.mid(5, 3) + u'/' + cnpj.mid(8, 4) + u'-' + cnpj.mid(12);
  if (cpf.size() == 11)
    return cpf.left(3) + u'.' + cpf.mid(3, 3) + u'.' + cpf.mid(6, 3) + u'-' + cpf.mid(9);
  return cnpj.isEmpty() ? cpf : cnpj;
}

QString CampoImpostoDanfe(const nfe::TGrupoImposto &g, const char *tag)
{
  for (const nfe::TCampo &c : g.campos)
    if (c.tag == QLatin1String(tag))
      return c.valor;
  return QString();
}

QString CampoMoedaDanfe(const nfe::TGrupoImposto &g, const char *tag)
{
  const QString v = CampoImpostoDanfe(g, tag);
  return v.isEmpty() ? QStringLiteral("0,00") : MoedaDanfe(Currency::Parse(v));
}

QString DataDanfe(const QDateTime &d)
{
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

TRelBanda &EncadearBanda(TRelBanda *&ultima, const QString &nome, double altura)
{
  TRelBanda &b = ultima->AdicionarFilho(nome, altura);
  ultima = &b;
  return b;
}

} // namespace

QString MoedaDanfe(const Currency &v, int casas)
{
  return FormatarValor(v, ffNumber, casas);
}

QString ChaveFormatada(const QString &chave)
{
  QStringList partes;
  for (int i = 0; i < chave.size(); i += 4)
    partes << chave.mid(i, 4);
  return partes.join(u' ');
}

std::unique_ptr<TRelatorio> MontarDanfeA4(const nfe::TNFe &n, const nfe::TProtocolo &protocolo, bool cancelado,
                                          const QImage &logo)
{
  auto r = std::make_unique<TRelatorio>();
  r->SetTitulo(QStringLiteral("DANFE"));
  r->SetMargem(10);
  const QString chave = n.Chave();
  const QString numero = QString::number(n.ide.nNF).rightJustified(9, u'0');
  const QString numeroFmt = numero.left(3) + u'.' + numero.mid(3, 3) + u'.' + numero.mid(6);

  // Receipt stub and the issuer's header.
  TRelBanda &cab = r->AdicionarBanda(TRelTipoBanda::Titulo, QStringLiteral("Cabecalho"), 72);
  CaixaDanfe(cab, 0, 0, 150, 8, QStringLiteral("RECEBEMOS DE ") + n.emitente.xNome +
                                    QStringLiteral(" OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO LADO"),
             QString());
  CaixaDanfe(cab, 0, 8, 40, 8, QStringLiteral("DATA DE RECEBIMENTO"), QString());
  CaixaDanfe(cab, 40, 8, 110, 8, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
  CaixaDanfe(cab, 150, 0, 40, 16, QStringLiteral("NF-e"),
             QStringLiteral("Nº ") + numeroFmt + QStringLiteral("\nSÉRIE ") + QString::number(n.ide.serie).rightJustified(3, u'0'),
             Qt::AlignCenter, 9);

  const double y = 19;
  TRelElemento q;
  q.tipo = TRelTipoElemento::Quadro;
  q.borda = true;
  q.area = QRectF(0, y, 80, 32);
  cab.Adicionar(q);
  if (!logo.isNull()) {
    TRelElemento img;
    img.tipo = TRelTipoElemento::Imagem;
    img.area = QRectF(1, y + 1, 22, 22);
    img.imagem = logo;
    cab.Adicionar(img);
  }
  const double xEmit = logo.isNull() ? 1 : 24;
  TRelElemento &nome = cab.Rotulo(QStringLiteral("emitente"), QRectF(xEmit, y + 1, 79 - xEmit, 8), n.emitente.xNome);
  nome.fonte = QFont(QStringLiteral("Arial"), 9, QFont::Bold);
  const nfe::TEndereco &ee = n.emitente.enderEmit;
  TRelElemento &end = cab.Rotulo(QString(), QRectF(xEmit, y + 10, 79 - xEmit, 20),
                                 ee.xLgr + u", " + ee.nro + (ee.xCpl.isEmpty() ? QString() : u" " + ee.xCpl) + u'\n' +
                                     ee.xBairro + u" - " + ee.xMun + u" - " + ee.UF + QStringLiteral("\nCEP ") + ee.CEP +
                                     QStringLiteral(" Fone ") + ee.fone);
  end.fonte = QFont(QStringLiteral("Arial"), 7);
  end.alinhamento = Qt::AlignLeft | Qt::AlignTop;

  CaixaDanfe(cab, 80, y, 34, 32, QStringLiteral("DANFE"),
             QStringLiteral("Documento Auxiliar da\nNota Fiscal Eletrônica\n0 - ENTRADA\n1 - SAÍDA     [") +
                 QString::number(n.ide.tpNF) + QStringLiteral("]\nNº ") + numeroFmt + QStringLiteral("\nSÉRIE ") +
                 QString::number(n.ide.serie).rightJustified(3, u'0'),
             Qt::AlignHCenter | Qt::AlignTop, 6);
  TRelElemento folha;
  folha.tipo = TRelTipoElemento::TotalPaginas;
  folha.area = QRectF(81, y + 27, 32, 4);
  folha.texto = QStringLiteral("FOLHA [Page#]/[TotalPages#]");
  folha.fonte = QFont(QStringLiteral("Arial"), 6);
  folha.alinhamento = Qt::AlignCenter;
  cab.Adicionar(folha);
  TRelElemento barras;
  barras.tipo = TRelTipoElemento::CodigoBarras;
  barras.nome = QStringLiteral("codigoBarras");
  barras.area = QRectF(116, y + 1, 72, 11);
  barras.texto = chave;
  barras.simbologia = TRelCodigoBarras::Code128CA;
  cab.Adicionar(barras);
  CaixaDanfe(cab, 114, y + 13, 76, 8, QStringLiteral("CHAVE DE ACESSO"), ChaveFormatada(chave), Qt::AlignCenter, 7);
  CaixaDanfe(cab, 114, y + 21, 76, 11, QString(),
             QStringLiteral("Consulta de autenticidade no portal nacional da NF-e\nwww.nfe.fazenda.gov.br/portal ou no "
                            "site da Sefaz Autorizadora"),
             Qt::AlignCenter, 5);

  const QString prot = protocolo.nProt.isEmpty()
                           ? QString()
                           : protocolo.nProt + u' ' + protocolo.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  CaixaDanfe(cab, 0, y + 32, 114, 8, QStringLiteral("NATUREZA DA OPERAÇÃO"), n.ide.natOp);
  CaixaDanfe(cab, 114, y + 32, 76, 8, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), prot, Qt::AlignCenter);
  CaixaDanfe(cab, 0, y + 40, 64, 8, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.emitente.IE);
  CaixaDanfe(cab, 64, y + 40, 63, 8, QStringLiteral("INSC. ESTADUAL DO SUBST. TRIB."), n.emitente.IEST);
  CaixaDanfe(cab, 127, y + 40, 63, 8, QStringLiteral("CNPJ / CPF"), DocumentoDanfe(n.emitente.CNPJ, n.emitente.CPF));

  // Recipient.
  const nfe::TDest d = n.dest.value_or(nfe::TDest());
  const nfe::TEndereco ed = d.enderDest.value_or(nfe::TEndereco());
  TituloDanfe(cab, y + 49, QStringLiteral("DESTINATÁRIO / REMETENTE"));
  TRelBanda *ultima = &cab;
  TRelBanda &dest = EncadearBanda(ultima, QStringLiteral("Destinatario"), 28);
  CaixaDanfe(dest, 0, 0, 120, 8, QStringLiteral("NOME / RAZÃO SOCIAL"), d.xNome);
  CaixaDanfe(dest, 120, 0, 42, 8, QStringLiteral("CNPJ / CPF"), DocumentoDanfe(d.CNPJ, d.CPF));
  CaixaDanfe(dest, 162, 0, 28, 8, QStringLiteral("DATA DA EMISSÃO"), DataDanfe(n.ide.dhEmi));
  CaixaDanfe(dest, 0, 8, 100, 8, QStringLiteral("ENDEREÇO"), ed.xLgr + (ed.nro.isEmpty() ? QString() : u", " + ed.nro));
  CaixaDanfe(dest, 100, 8, 42, 8, QStringLiteral("BAIRRO / DISTRITO"), ed.xBairro);
  CaixaDanfe(dest, 142, 8, 20, 8, QStringLiteral("CEP"), ed.CEP);
  CaixaDanfe(dest, 162, 8, 28, 8, QStringLiteral("DATA DA SAÍDA/ENTRADA"), DataDanfe(n.ide.dhSaiEnt));
  CaixaDanfe(dest, 0, 16, 80, 8, QStringLiteral("MUNICÍPIO"), ed.xMun);
  CaixaDanfe(dest, 80, 16, 12, 8, QStringLiteral("UF"), ed.UF);
  CaixaDanfe(dest, 92, 16, 40, 8, QStringLiteral("FONE / FAX"), ed.fone);
  CaixaDanfe(dest, 132, 16, 30, 8, QStringLiteral("INSCRIÇÃO ESTADUAL"), d.IE);
  CaixaDanfe(dest, 162, 16, 28, 8, QStringLiteral("HORA DA SAÍDA"),
             n.ide.dhSaiEnt.isValid() ? n.ide.dhSaiEnt.toString(QStringLiteral("HH:mm:ss")) : QString());

  // Instalments.
  if (!n.cobr.dup.isEmpty()) {
    TRelBanda &fat = EncadearBanda(ultima, QStringLiteral("Fatura"), 4 + 8 * ((n.cobr.dup.size() + 5) / 6));
    TituloDanfe(fat, 0, QStringLiteral("FATURA / DUPLICATAS"));
    for (int i = 0; i < n.cobr.dup.size(); ++i) {
      const nfe::TDup &dp = n.cobr.dup[i];
      CaixaDanfe(fat, (i % 6) * (kLarguraDanfe / 6), 4 + (i / 6) * 8, kLarguraDanfe / 6, 8,
                 QStringLiteral("Nº ") + dp.nDup + QStringLiteral("  VENC. ") + dp.dVenc.toString(QStringLiteral("dd/MM/yyyy")),
                 QStringLiteral("R$ ") + MoedaDanfe(dp.vDup));
    }
  }

  // Tax totals.
  const nfe::TICMSTot &t = n.total;
  TRelBanda &imp = EncadearBanda(ultima, QStringLiteral("Imposto"), 20);
  TituloDanfe(imp, 0, QStringLiteral("CÁLCULO DO IMPOSTO"));
  const double w = kLarguraDanfe / 6;
  const QList<std::pair<QString, Currency>> linha1 = {
      {QStringLiteral("BASE DE CÁLC. DO ICMS"), t.vBC}, {QStringLiteral("VALOR DO ICMS"), t.vICMS},
      {QStringLiteral("BASE DE CÁLC. ICMS S.T."), t.vBCST}, {QStringLiteral("VALOR DO ICMS SUBST."), t.vST},
      {QStringLiteral("V. TOT. TRIB."), t.vTotTrib.value_or(Currency())}, {QStringLiteral("V. TOTAL PRODUTOS"), t.vProd}};
  const QList<std::pair<QString, Currency>> linha2 = {
      {QStringLiteral("VALOR DO FRETE"), t.vFrete}, {QStringLiteral("VALOR DO SEGURO"), t.vSeg},
      {QStringLiteral("DESCONTO"), t.vDesc}, {QStringLiteral("OUTRAS DESPESAS"), t.vOutro},
      {QStringLiteral("VALOR TOTAL IPI"), t.vIPI}, {QStringLiteral("V. TOTAL DA NOTA"), t.vNF}};
  for (int i = 0; i < 6; ++i) {
    CaixaDanfe(imp, i * w, 4, w, 8, linha1[i].first, MoedaDanfe(linha1[i].second), Qt::AlignRight | Qt::AlignVCenter);
    CaixaDanfe(imp, i * w, 12, w, 8, linha2[i].first, MoedaDanfe(linha2[i].second), Qt::AlignRight | Qt::AlignVCenter);
  }

  // Carrier and volumes.
  const nfe::TTransp &tr = n.transp;
  TRelBanda &transp = EncadearBanda(ultima, QStringLiteral("Transportador"), 20);
  TituloDanfe(transp, 0, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
  static const char *const fretes[] = {"0-Por conta do Emit", "1-Por conta do Dest", "2-Por conta de Terceiros",
                                       "3-Próprio por conta do Rem", "4-Próprio por conta do Dest"};
  const QString frete = tr.modFrete >= 0 && tr.modFrete <= 4 ? QString::fromUtf8(fretes[tr.modFrete])
                                                             : QStringLiteral("9-Sem Transporte");
  CaixaDanfe(transp, 0, 4, 80, 8, QStringLiteral("RAZÃO SOCIAL"), tr.transporta.xNome);
  CaixaDanfe(transp, 80, 4, 40, 8, QStringLiteral("FRETE POR CONTA"), frete);
  CaixaDanfe(transp, 120, 4, 35, 8, QStringLiteral("CNPJ / CPF"), DocumentoDanfe(tr.transporta.CNPJ, tr.transporta.CPF));
  CaixaDanfe(transp, 155, 4, 35, 8, QStringLiteral("INSCRIÇÃO ESTADUAL"), tr.transporta.IE);
  const nfe::TVol vol = tr.vol.value(0);
  CaixaDanfe(transp, 0, 12, 30, 8, QStringLiteral("QUANTIDADE"), vol.qVol ? QString::number(*vol.qVol) : QString());
  CaixaDanfe(transp, 30, 12, 50, 8, QStringLiteral("ESPÉCIE"), vol.esp);
  CaixaDanfe(transp, 80, 12, 40, 8, QStringLiteral("MARCA"), vol.marca);
  CaixaDanfe(transp, 120, 12, 35, 8, QStringLiteral("PESO BRUTO"), vol.pesoB ? MoedaDanfe(*vol.pesoB, 3) : QString());
  CaixaDanfe(transp, 155, 12, 35, 8, QStringLiteral("PESO LÍQUIDO"), vol.pesoL ? MoedaDanfe(*vol.pesoL, 3) : QString());

  // Items: one band each, so that a long note flows over further pages.
  struct TColuna
  {
    const char *titulo;
    double largura;
  };
  static const TColuna colunas[] = {{"CÓDIGO", 16}, {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 52}, {"NCM/SH", 14}, {"CST", 8},
                                    {"CFOP", 9},    {"UN", 8},  {"QUANT.", 14}, {"V. UNITÁRIO", 15}, {"V. TOTAL", 15},
                                    {"BC ICMS", 13}, {"V. ICMS", 12}, {"ALÍQ. ICMS", 14}};
  TRelBanda &cabItens = EncadearBanda(ultima, QStringLiteral("CabecalhoItens"), 9);
  TituloDanfe(cabItens, 0, QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
  double x = 0;
  for (const TColuna &c : colunas) {
    CaixaDanfe(cabItens, x, 4, c.largura, 5, QString(), QString::fromUtf8(c.titulo), Qt::AlignCenter, 5);
    x += c.largura;
  }
  for (const nfe::TDet &det : n.det) {
    TRelBanda &linha = EncadearBanda(ultima, QStringLiteral("Item") + QString::number(det.nItem), 5);
    const nfe::TGrupoImposto &icms = det.imposto.ICMS;
    const QString cst = CampoImpostoDanfe(icms, "orig") + (CampoImpostoDanfe(icms, "CST").isEmpty() ? CampoImpostoDanfe(icms, "CSOSN") : CampoImpostoDanfe(icms, "CST"));
    const QStringList valores = {det.prod.cProd,
                                 det.prod.xProd,
                                 det.prod.NCM,
                                 cst,
                                 det.prod.CFOP,
                                 det.prod.uCom,
                                 MoedaDanfe(det.prod.qCom, 4),
                                 MoedaDanfe(det.prod.vUnCom, 4),
                                 MoedaDanfe(det.prod.vProd),
                                 CampoMoedaDanfe(icms, "vBC"),
                                 CampoMoedaDanfe(icms, "vICMS"),
                                 CampoMoedaDanfe(icms, "pICMS")};
    x = 0;
    for (int i = 0; i < valores.size(); ++i) {
      TRelElemento &e = linha.Rotulo(QString(), QRectF(x + 0.5, 0, colunas[i].largura - 1, 5), valores[i]);
      e.fonte = QFont(QStringLiteral("Arial"), 6);
      e.alinhamento = (i >= 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
      x += colunas[i].largura;
    }
  }

  // Additional data.
  TRelBanda &adic = EncadearBanda(ultima, QStringLiteral("DadosAdicionais"), 30);
  TituloDanfe(adic, 0, QStringLiteral("DADOS ADICIONAIS"));
  QString info = n.infAdic.infCpl;
  info.replace(u';', u'\n');
  if (!n.infAdic.infAdFisco.isEmpty())
    info = n.infAdic.infAdFisco + u'\n' + info;
  CaixaDanfe(adic, 0, 4, 130, 26, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), info, Qt::AlignLeft | Qt::AlignTop, 7);
  CaixaDanfe(adic, 130, 4, 60, 26, QStringLiteral("RESERVADO AO FISCO"), QString());

  if (n.ide.tpAmb == 2) {
    TRelElemento &h = cab.Rotulo(QStringLiteral("homologacao"), QRectF(0, 61, kLarguraDanfe, 6),
                                 QStringLiteral("SEM VALOR FISCAL - EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"));
    h.fonte = QFont(QStringLiteral("Arial"), 12, QFont::Bold);
    h.cor = QColor(160, 160, 160);
    h.alinhamento = Qt::AlignCenter;
  }
  if (cancelado) {
    TRelElemento &c = cab.Rotulo(QStringLiteral("cancelada"), QRectF(0, 52, kLarguraDanfe, 14), QStringLiteral("NF-e CANCELADA"));
    c.fonte = QFont(QStringLiteral("Arial"), 28, QFont::Bold);
    c.cor = QColor(200, 0, 0);
    c.alinhamento = Qt::AlignCenter;
  }
  r->Prepare();
  return r;
}

std::unique_ptr<TRelatorio> MontarCCe(const nfe::TEvento &ev, const nfe::TNFe *n)
{
  auto r = std::make_unique<TRelatorio>();
  r->SetTitulo(QStringLiteral("Carta de Correção Eletrônica"));
  TRelBanda &b = r->AdicionarBanda(TRelTipoBanda::Titulo, QStringLiteral("CCe"), 42);
  TRelElemento &t = b.Rotulo(QStringLiteral("titulo"), QRectF(0, 0, kLarguraDanfe, 10),
                             QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"));
  t.fonte = QFont(QStringLiteral("Arial"), 14, QFont::Bold);
  t.alinhamento = Qt::AlignCenter;
  CaixaDanfe(b, 0, 12, 120, 9, QStringLiteral("CHAVE DE ACESSO DA NF-e"), ChaveFormatada(ev.chNFe));
  CaixaDanfe(b, 120, 12, 30, 9, QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(ev.nSeqEvento), Qt::AlignCenter);
  CaixaDanfe(b, 150, 12, 40, 9, QStringLiteral("DATA DO EVENTO"),
             ev.dhEvento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), Qt::AlignCenter);
  CaixaDanfe(b, 0, 21, 95, 9, QStringLiteral("EMITENTE"), n ? n->emitente.xNome : DocumentoDanfe(ev.CNPJ, ev.CPF));
  CaixaDanfe(b, 95, 21, 50, 9, QStringLiteral("PROTOCOLO"), ev.retEvento.nProt.isEmpty() ? ev.nProtEvento : ev.retEvento.nProt);
  CaixaDanfe(b, 145, 21, 45, 9, QStringLiteral("STATUS"),
             ev.retEvento.cStat ? QString::number(ev.retEvento.cStat) + u' ' + ev.retEvento.xMotivo : QString());
  CaixaDanfe(b, 0, 30, kLarguraDanfe, 9, QStringLiteral("DESTINATÁRIO"), n && n->dest ? n->dest->xNome : QString());
  TRelBanda &corr = b.AdicionarFilho(QStringLiteral("Correcao"), 12);
  TRelElemento m;
  m.tipo = TRelTipoElemento::Memo;
  m.nome = QStringLiteral("correcao");
  m.area = QRectF(0, 0, kLarguraDanfe, 12);
  m.texto = QStringLiteral("CORREÇÃO\n") + ev.xCorrecao;
  m.fonte = QFont(QStringLiteral("Arial"), 9);
  m.borda = true;
  corr.Adicionar(m);
  TRelBanda &cond = corr.AdicionarFilho(QStringLiteral("CondicaoUso"), 12);
  TRelElemento c = m;
  c.nome = QStringLiteral("condicao");
  c.texto = QStringLiteral("CONDIÇÕES DE USO\n") + (ev.xCondUso.isEmpty() ? nfe::CondicaoUsoCCe() : ev.xCondUso);
  c.fonte = QFont(QStringLiteral("Arial"), 7);
  cond.Adicionar(c);
  r->Prepare();
  return r;
}

} // namespace emissaonfe
