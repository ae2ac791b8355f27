#include "monitors/kitchen/UVRZM.h"

#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "core/Datas.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "platform/devices/EscPos.h"
#include "printing/PosPrinter.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TGrupoCozinha
{
  QVariant fabricante; // null when the row has no maker: no driver
  QString imp;
  QString ipConexao;
};

struct TTicketCozinha
{
  qint64 id = 0;
  QString conteudo;
  // Sent before without the printer confirming it: it may be on paper already, whole or in part.
  bool reimpressao = false;
};

QSqlQuery PrepararVRZM(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  return q;
}

QSqlQuery &ExecutarVRZM(QSqlDatabase &db, QSqlQuery &q, const QVariantList &valores)
{
  for (qsizetype i = 0; i < valores.size(); ++i)
    q.bindValue(int(i), valores.at(i));
  if (!q.exec()) {
    VerificarConexaoPerdida(db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

QSqlQuery ExecutarVRZM(QSqlDatabase &db, const QString &sql, const QVariantList &valores = {})
{
  QSqlQuery q = PrepararVRZM(db, sql);
  ExecutarVRZM(db, q, valores);
  return q;
}

// The statements of every ticket, prepared once a pass.
struct TComandosTicket
{
  explicit TComandosTicket(QSqlDatabase &db)
      : marcar(PrepararVRZM(db, u"UPDATE impressao_cozinhas SET status = 'I' WHERE idImpressaoCozina = ? AND status = 'A'"_s)),
        desmarcar(PrepararVRZM(db, u"UPDATE impressao_cozinhas SET status = 'A' WHERE idImpressaoCozina = ? AND status = 'I'"_s)),
        apagar(PrepararVRZM(db, u"DELETE FROM impressao_cozinhas WHERE idImpressaoCozina = ?"_s))
  {
  }
  QSqlQuery marcar, desmarcar, apagar;
};

// One worker prints a database's queue at a time: the server releases the lock when the worker's
// connection ends, also when its process dies, and another worker takes over at its next tick.
bool ObterVezDaFila(QSqlDatabase &db)
{
  QSqlQuery q = ExecutarVRZM(db, u"SELECT GET_LOCK(CONCAT('vz_cozinha_', MD5(DATABASE())), 0)"_s);
  return q.next() && q.value(0).toInt() == 1;
}

void LiberarVezDaFila(QSqlDatabase &db)
{
  ExecutarVRZM(db, u"DO RELEASE_LOCK(CONCAT('vz_cozinha_', MD5(DATABASE())))"_s);
}

// Status 'I': the row was sent and the printer has not confirmed it yet (confirmed rows are
// deleted). Marks the row as sent (committed before the first byte goes out); false when the row is no
// longer approved (deleted or held back by another station meanwhile).
bool MarcarEmImpressao(QSqlDatabase &db, TComandosTicket &c, qint64 id)
{
  TTransacao transacao(db);
  const bool marcado = ExecutarVRZM(db, c.marcar, {id}).numRowsAffected() == 1;
  transacao.commit();
  return marcado;
}

// Nothing reached the printer: the row is an ordinary approved ticket again.
void DesmarcarEmImpressao(QSqlDatabase &db, TComandosTicket &c, qint64 id)
{
  TTransacao transacao(db);
  ExecutarVRZM(db, c.desmarcar, {id});
  transacao.commit();
}

// The driver of a maker code on a destination; null for a code without one (0, whose library cannot
// print here and is refused before, 3, above 8).
std::unique_ptr<AMiniImpressora> CriarDriverCozinha(int fabricante, const QString &destino)
{
  switch (fabricante) {
  case impBematechPOS: return std::make_unique<TBematechPos>(destino);
  case impSpooler: return std::make_unique<TSpooler>(destino);
  case impEpsonPOS: return std::make_unique<TEpsonPos>(destino);
  case impDarumaPOS: return std::make_unique<TDarumaPos>(destino);
  case impElginSpooler: return std::make_unique<TElginSpooler>(destino);
  case impElginPOS: return std::make_unique<TElginPos>(destino);
  case impTancaPOS: return std::make_unique<TTancaPos>(destino);
  default: return nullptr;
  }
}

// The lines of a ticket as a string list reads a text: CR LF, LF or CR end a line, and a line
// break at the very end opens no empty line.
QStringList LinhasTicketCozinha(QString conteudo)
{
  conteudo.replace(u"\r\n"_s, u"\n"_s);
  conteudo.replace(u'\r', u'\n');
  QStringList linhas = conteudo.split(u'\n');
  if (conteudo.endsWith(u'\n'))
    linhas.removeLast();
  return linhas;
}

// A printer of the queue: its maker, name and address.
QString ChaveImpressora(const TGrupoCozinha &g)
{
  return (g.fabricante.isNull() ? QString() : QString::number(g.fabricante.toInt())) + u'|' + g.imp + u'|' + g.ipConexao;
}

// The kind of a delivery order's ticket: the line the ticket builder centres under the "DELIVERY: "
// line ("COMER AQUI", "PARA LEVAR", "ENTREGAR"); empty for any other ticket. A note that mentions
// the word ("ENTREGAR JUNTO O CATCHUP") is no kind.
QString TipoEntregaCozinha(const QStringList &linhas)
{
  for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
    if (linhas[i].startsWith(u"DELIVERY: "_s))
      return linhas[i + 1].trimmed();
  return {};
}

bool EhEntregaCozinha(const QString &conteudo)
{
  return TipoEntregaCozinha(LinhasTicketCozinha(conteudo)) == u"ENTREGAR"_s;
}

// The delivery layout opens with the company's name above the asterisks; the table layout, which a
// delivery order also gets when "DeliverySeparado" is off, opens with the asterisks.
bool LayoutEntregaCozinha(const QStringList &linhas)
{
  static const QString asteriscos(24, u'*');
  const QString tipo = TipoEntregaCozinha(linhas);
  return (tipo == u"ENTREGAR"_s || tipo == u"PARA LEVAR"_s) && !linhas.isEmpty() && linhas.constFirst() != asteriscos;
}

} // namespace

TVRZM::TVRZM(QObject *owner) : QObject(owner)
{
  try {
    fTimer.setInterval(1000);
    connect(&fTimer, &QTimer::timeout, this, &TVRZM::ExecutarCiclo);
  } catch (const std::exception &e) {
    throw Exception(u"TVRZM.Create: "_s + ExceptionMessage(e));
  }
}

TVRZM::~TVRZM() = default;

void TVRZM::SetConector(const TParametrosConexao &servidor)
{
  fServidor = servidor;
  fServidor.ChaveZero = false;
}

void TVRZM::Iniciar()
{
  if (fExecutar)
    return;
  fExecutar = true;
  fTimer.start();
}

void TVRZM::Parar()
{
  fExecutar = false;
  fTimer.stop();
}

void TVRZM::ExecutarCiclo()
{
  if (fEmCiclo)
    return;
  fEmCiclo = true;
  fTimer.stop();
  fBancoConectado = false;
  QSqlDatabase conexao;
  try {
    conexao = AbrirConexao(fServidor);
    fBancoConectado = true;
  } catch (const std::exception &) {
    // No server: tried again at the next tick, without a log line.
  }
  if (fExecutar && fBancoConectado) {
    try {
      ImprimirPedidosCozinha(conexao);
    } catch (const std::exception &) {
      // Already in the error log; bReiniciar makes the service restart the worker.
    } catch (...) {
      // Nothing unknown may end an unattended service: the restart takes over.
      bReiniciar = true;
    }
  }
  if (fBancoConectado) {
    EncerrarLeitura(conexao);
    FecharConexao(conexao);
  }
  // A stop received while the tick waited on a printer keeps the worker off.
  if (fExecutar)
    fTimer.start();
  fEmCiclo = false;
}

bool TVRZM::RedirecionamentoAtivo(const QDateTime &agora, const bool dias[7], const QTime &fimDelivery)
{
  // Days 1 (Sunday) to 7 (Saturday); Qt counts Monday 1 to Sunday 7.
  const int hoje = agora.date().dayOfWeek() % 7 + 1;
  const bool manha = fimDelivery.isValid() && agora.time() <= fimDelivery;
  for (int d = 1; d <= 7; ++d) {
    if (!dias[d - 1])
      continue;
    if (hoje == d || (manha && hoje == d % 7 + 1))
      return true;
  }
  return false;
}

QList<int> TVRZM::GruposRedirecionados(const QString &lista)
{
  QList<int> grupos;
  const QString texto = lista.trimmed();
  if (texto.isEmpty())
    return grupos;
  for (const QString &parte : texto.split(u',')) {
    bool ok = false;
    const int id = parte.trimmed().toInt(&ok);
    if (ok)
      grupos << id;
  }
  return grupos;
}

void TVRZM::RegistrarFalha(const QString &msg)
{
  try {
    GravarLogErro(msg);
  } catch (const std::exception &) {
    // A log that cannot be written must not hide the failure: the flags still say it.
  }
}

void TVRZM::ImprimirPedidosCozinha(QSqlDatabase &db)
{
  const bool saltar = bReiniciar && fFalhaForaDasImpressoras;
  // The printers failing after this pass (a printer with no rows left is failing no more).
  QHash<QString, QString> falhasAtuais;
  QString falhaImpressora;
  QString fabricanteAtual;
  try {
    // Another worker on this database holds the queue: it prints, this one waits for its turn.
    if (!ObterVezDaFila(db))
      return;
    std::vector<TGrupoCozinha> grupos;
    {
      QSqlQuery q = ExecutarVRZM(db, u"SELECT fabricante, COALESCE(impressora, '') AS imp, COALESCE(ip, '') AS ipConexao "
                                     u"FROM impressao_cozinhas WHERE status IN ('A', 'I') "
                                     u"GROUP BY fabricante, imp, ipConexao ORDER BY fabricante, imp, ipConexao"_s);
      while (q.next())
        grupos.push_back({q.value(0), q.value(1).toString(), q.value(2).toString()});
    }
    if (!grupos.empty()) {
      const QString redir = u"RedirecionarDeliverys"_s;
      // One read of the settings for the whole pass.
      const TInstantaneoConfig cfg(db);
      const bool dupla = GetConfig(u"VRZM"_s, u"AumentarFonteCozinha"_s, true, db).toBool();
      TFonteMiniImpressora cabecalho, ordemFonte, corpo;
      cabecalho.Densidade = ordemFonte.Densidade = corpo.Densidade = TDensidade::Expandido;
      cabecalho.DuplaAltura = ordemFonte.DuplaAltura = corpo.DuplaAltura = dupla;
      cabecalho.Alinhamento = ordemFonte.Alinhamento = TAlinhamento::Centralizado;
      cabecalho.Negrito = true;

      static const char16_t *const kDias[7] = {u"Domingo", u"Segunda", u"Terca", u"Quarta",
                                               u"Quinta",  u"Sexta",   u"Sabado"};
      bool dias[7];
      for (int i = 0; i < 7; ++i)
        dias[i] = GetConfig(redir, QString::fromUtf16(kDias[i]), false, db).toBool();
      // The settings screen stores the time as a fraction of a day; older rows hold "HH:mm:ss".
      const QString textoFim = GetConfig(redir, u"fim_delivery"_s, u"03:00:00"_s, db).toString().trimmed();
      QTime fim = QTime::fromString(textoFim, u"HH:mm:ss"_s);
      if (!fim.isValid())
        fim = FracaoDiaHora(textoFim, QTime(3, 0));
      const bool ativo = RedirecionamentoAtivo(vz::Now(), dias, fim);
      int ordem = GetConfig(u"VRZM"_s, u"OrdemImpressao"_s, 0, db).toInt();

      int fabRedir = impNenhuma;
      QString impRedir, portaRedir;
      QSet<QString> redirecionadas;
      if (ativo) {
        bool ok = false;
        fabRedir = GetConfig(redir, u"fabricante"_s, u"3"_s, db).toString().trimmed().toInt(&ok);
        if (!ok)
          fabRedir = impNenhuma;
        impRedir = GetConfig(redir, u"impressora"_s, QString(), db).toString();
        portaRedir = GetConfig(redir, u"porta"_s, QString(), db).toString();
        const QList<int> ids = GruposRedirecionados(GetConfig(redir, u"Grupo_produtos"_s, QString(), db).toString());
        if (!ids.isEmpty()) {
          QStringList marcas;
          QVariantList valores;
          for (int id : ids) {
            marcas << u"?"_s;
            valores << id;
          }
          QSqlQuery q = ExecutarVRZM(db, u"SELECT DISTINCT CONCAT(fabricante, '|', impressora, '|', ipImpressora) "
                                         u"FROM grupo_produtos WHERE idgrupoProduto IN ("_s + marcas.join(u", "_s) + u')',
                                     valores);
          while (q.next())
            if (!q.value(0).isNull())
              redirecionadas.insert(q.value(0).toString());
        }
      }

      // One printer's tickets, oldest first; a failure ends them (the later ones wait, in order).
      const auto imprimirImpressora = [&](TComandosTicket &comandos, const TGrupoCozinha &g) {
        std::vector<TTicketCozinha> tickets;
        {
          QSqlQuery q = ExecutarVRZM(db, u"SELECT idImpressaoCozina, conteudo, status FROM impressao_cozinhas "
                                         u"WHERE status IN ('A', 'I') AND fabricante <=> ? AND COALESCE(impressora, '') = ? "
                                         u"AND COALESCE(ip, '') = ? ORDER BY ip, idImpressaoCozina"_s,
                                     {g.fabricante, g.imp, g.ipConexao});
          while (q.next())
            tickets.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString() == QLatin1StringView("I")});
        }
        if (tickets.empty() || g.fabricante.isNull())
          return;

        bool redirecionado = false;
        if (ativo && EhEntregaCozinha(tickets.front().conteudo))
          redirecionado = redirecionadas.contains(ChaveImpressora(g));
        const int fabricante = redirecionado ? fabRedir : g.fabricante.toInt();
        const bool spooler = fabricante == impSpooler || fabricante == impElginSpooler;
        const QString destino = redirecionado ? (spooler ? impRedir : portaRedir) : (spooler ? g.imp : g.ipConexao);
        // The maker library's printers cannot print here: no driver is made (its search for the port
        // would hold every other printer), the rows stay in the queue and each is told once in the log.
        if (fabricante == impDarumaDLL) {
          for (const TTicketCozinha &t : tickets)
            if (!fRecusadas.contains(t.id)) {
              fRecusadas.insert(t.id);
              RegistrarFalha(u"Pedido %1 da cozinha não impresso: impressoras do fabricante 0 (biblioteca Daruma) não imprimem "
                             u"neste sistema; o pedido fica na fila."_s.arg(t.id));
            }
          return;
        }
        std::unique_ptr<AMiniImpressora> driver = CriarDriverCozinha(fabricante, destino);
        // No driver for this printer: its rows wait in the queue and the other printers go on.
        if (!driver)
          return;
        if (TEscPos *pos = driver->GetPosPrinter())
          pos->SetConfirmarRecebimento(true);

        for (const TTicketCozinha &t : tickets) {
          if (!t.reimpressao && !MarcarEmImpressao(db, comandos, t.id))
            continue;
          driver->LimparBuf();
          if (t.reimpressao)
            driver->AddTexto(u"REIMPRESSÃO"_s, &cabecalho);
          const QStringList linhas = LinhasTicketCozinha(t.conteudo);
          const int inicioMeio = LayoutEntregaCozinha(linhas) ? 5 : 3;
          for (int i = 0; i < linhas.size(); ++i) {
            if (i == inicioMeio && ordem > 0)
              driver->AddTexto(u"#ORDEM: "_s + QString::number(ordem) + u'#', &ordemFonte);
            // The drivers send a line of style codes alone without a line feed: an empty line of
            // the ticket (before a flavour, before "OBS:") carries a blank so that it is printed.
            const QString &linha = linhas.at(i);
            driver->AddTexto(linha.isEmpty() ? u" "_s : linha, i < inicioMeio ? &cabecalho : &corpo);
          }
          bool impresso = false;
          try {
            impresso = driver->Imprimir(false);
          } catch (const std::exception &) {
            // Only a job that never reached the printer goes back unmarked.
            const TEscPos *pos = driver->GetPosPrinter();
            if (!t.reimpressao && pos && !pos->TrabalhoIniciado())
              DesmarcarEmImpressao(db, comandos, t.id);
            throw;
          }
          if (!impresso) {
            if (!t.reimpressao)
              DesmarcarEmImpressao(db, comandos, t.id);
            continue; // nothing printed: the row stays for the next pass
          }
          {
            TTransacao transacao(db);
            ExecutarVRZM(db, comandos.apagar, {t.id});
            transacao.commit();
          }
          if (ordem > 0) {
            ++ordem;
            SetConfig(u"VRZM"_s, u"OrdemImpressao"_s, ordem, db, true);
          }
        }
      };

      // A pass after one that failed outside the printers prints nothing: the service restarts the
      // worker first. After a printer's failure only that printer waits for the restart.
      if (saltar) {
        falhasAtuais = fFalhasImpressoras;
      } else {
        TComandosTicket comandos(db);
        // Printers that failed last go after the sound ones, so that one that is off or never reads
        // holds back none of the others in the next passes; inside a printer the order stays.
        std::stable_partition(grupos.begin(), grupos.end(), [&](const TGrupoCozinha &g) {
          return !fFalhasImpressoras.contains(ChaveImpressora(g));
        });
        for (const TGrupoCozinha &g : grupos) {
          const QString chave = ChaveImpressora(g);
          const QString falhaAnterior = fFalhasImpressoras.value(chave);
          fabricanteAtual = g.fabricante.isNull() ? QString() : QString::number(g.fabricante.toInt());
          if (bReiniciar && !falhaAnterior.isEmpty()) {
            falhasAtuais.insert(chave, falhaAnterior);
            continue;
          }
          try {
            imprimirImpressora(comandos, g);
          } catch (const EDatabaseError &) {
            // The queue itself failed: no printer goes on in this pass.
            throw;
          } catch (const std::exception &e) {
            const QString msg = ExceptionMessage(e) + u" Imp: "_s + fabricanteAtual;
            // A printer that stays off fails every pass: its line is written when its failure
            // starts or changes, not at every pass.
            if (msg != falhaAnterior)
              RegistrarFalha(msg);
            falhasAtuais.insert(chave, msg);
            falhaImpressora = msg;
          }
        }
      }
    }
    LiberarVezDaFila(db);
  } catch (const std::exception &e) {
    // The turn is given back now, not when the server gets round to ending this session: the next
    // tick's connection asks for it at once and would take a lingering hold for another worker's.
    try {
      LiberarVezDaFila(db);
    } catch (const std::exception &) {
      // A lost session holds nothing any more.
    }
    const QString msg = ExceptionMessage(e) + u" Imp: "_s + fabricanteAtual;
    if (msg != fFalhaRegistrada)
      RegistrarFalha(msg);
    fFalhaRegistrada = msg;
    fFalhaForaDasImpressoras = true;
    fFalhasImpressoras.insert(falhasAtuais);
    bReiniciar = true;
    throw Exception(msg);
  }
  fFalhasImpressoras = falhasAtuais;
  // A pass that printed (not the one that only waited for the restart) ends the queue's failure.
  if (!saltar) {
    fFalhaRegistrada.clear();
    fFalhaForaDasImpressoras = false;
  }
  bReiniciar = !falhaImpressora.isEmpty();
  if (bReiniciar)
    throw Exception(falhaImpressora);
}
