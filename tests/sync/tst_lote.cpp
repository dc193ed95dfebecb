#include "base/Regional.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "db/HostQuery.h"
#include "fixtures/Arquivos.h"
#include "fixtures/CenarioLote.h"
#include "historico/Historico.h"
#include "import/ArquivoRecebido.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/ConferenciaRemota.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString CnsAna = u"700000000000011"_s;
const QString CnsCarla = u"700000000000033"_s;
const QString CnsDavi = u"700000000000044"_s;

QString hoje()
{
    return dataParaTexto(QDate::currentDate());
}

QString inicio()
{
    return u"INÍCIO DO PROCESSAMENTO EM "_s + hoje() + u" às 08:00:05"_s;
}

QString final_()
{
    return u"FINAL DO PROCESSAMENTO EM "_s + hoje() + u" às 08:00:05"_s;
}

} // namespace

// The batch run end to end against a real host database, real SQLite files and a real FTP
// server: both phases, the flags, the problems list, the status lines and gauge, the button and
// the one-operation mark, the run-ending error, and the two mends (a tablet that uploads during
// the run, a card number that cannot name a file).
class TstLote : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(!OperacaoEmAndamento::ativa()); }

    void tresAgentesOSegundoSemCartao();
    void arquivoAusenteNoServidor();
    void loginRecusadoAoReceber();
    void loginRecusadoAoEnviar();
    void tabletEnviaDuranteAExecucao_data();
    void tabletEnviaDuranteAExecucao();
    void cartaoQueNaoServeDeNomeDeArquivo();
    void registroSeparadoNaoSeguraOAgente();
    void recebidosPodadosUmaVez();
    void variasTransferenciasComoUmaPorVez_data();
    void variasTransferenciasComoUmaPorVez();
    void comandosPorAgente_data();
    void comandosPorAgente();
    void relogioDoLoteDataAImportacao();
};

void TstLote::tresAgentesOSegundoSemCartao()
{
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna);
    c.agente(2, u"Bruno"_s, QString(), true, u"Sim"_s);
    c.agente(3, u"Carla"_s, CnsCarla);
    c.agente(4, u"Davi"_s, CnsDavi, false, QString());
    const QDate dia = QDate::currentDate();
    c.visita(1, u"20000000001"_s, dia.addDays(-90));
    c.visita(1, u"20000000002"_s, dia.addDays(-91));
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
    c.arquivoTablet(3, CnsCarla, u"NOVA DA CARLA"_s);
    const QByteArray davi = c.arquivoTablet(4, CnsDavi, u"NOVA DO DAVI"_s);

    // In the middle of the run: the mark says what runs, a second start is refused without
    // touching the list, and an option box changed now reaches the next export.
    QString marcaDuranteORun;
    FimSincronizacao segunda = FimSincronizacao::Concluida;
    qsizetype problemasAntes = -1, problemasDepois = -1;
    c.painel.aoProcessarEventos = [&] {
        if (problemasAntes >= 0)
            return;
        marcaDuranteORun = OperacaoEmAndamento::descricao();
        problemasAntes = c.painel.problemas.size();
        segunda = SincronizaTodos(c.dm(), c.painel, c.controles, c.relogio);
        problemasDepois = c.painel.problemas.size();
    };
    // Every agent's turn on the one host connection the run opened.
    QSet<QString> conexoes;
    c.painel.aoMudarSituacao = [&](const QString &texto) {
        if (texto == u"Enviando para: Carla")
            c.controles.opcoes.CartaoSusBloqInc = true;
        HostQuery q(&c.dm().IBDatabase, &c.dm().IBTransaction);
        q.sql() << u"select current_connection from rdb$database"_s;
        q.open();
        conexoes.insert(q.field(0));
    };

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QCOMPARE(conexoes.size(), 1);

    QCOMPARE(marcaDuranteORun, DescricaoSincronizacao);
    QCOMPARE(segunda, FimSincronizacao::Recusada);
    QCOMPARE(problemasDepois, problemasAntes);

    QCOMPARE(c.painel.problemas, (QStringList{inicio(), u"BAIXANDO ARQUIVOS"_s, u"Bruno"_s,
                                              u"     -->> "_s, u"ENVIANDO ARQUIVOS"_s, final_()}));
    QCOMPARE(c.painel.lsituacao, (QStringList{u"Recebendo de: Ana"_s, u"Recebendo de: Bruno"_s,
                                              u"Recebendo de: Carla"_s, u"Enviando para: Ana"_s,
                                              u"Enviando para: Carla"_s}));
    QCOMPARE(c.painel.gauge2Maximos, (QList<qint64>{3}));
    QCOMPARE(c.painel.gauge2Posicoes, (QList<qint64>{1, 2, 3, 1, 2}));
    QCOMPARE(c.controles.botao, (QList<bool>{false, true}));
    QCOMPARE(c.controles.problemasLimpos, 1);
    QVERIFY(c.painel.mensagens.isEmpty());

    // Received: the tablets' work is in the host, and the flags were committed.
    QCOMPARE(c.linhasHost(u"select nome from pessoas where nome starting with 'NOVA' order by 1"_s),
             (QStringList{u"NOVA DA ANA"_s, u"NOVA DA CARLA"_s}));
    QCOMPARE(c.linhasHost(u"select codigo, PodeEnviarTablet from profissionais order by 1"_s),
             (QStringList{u"1|Sim"_s, u"2|Não"_s, u"3|Sim"_s, u"4|"_s}));
    QVERIFY(!c.dm().IBTransaction.inTransaction());

    // Sent: each file now the export of its agent, with the options of its moment and the
    // visits of the 90 days before today. The unmarked agent's file was not touched.
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    QCOMPARE(c.agenteNoArquivo(CnsCarla), u"3"_s);
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CnsDavi)), davi);
    ArquivoSqlite ana(c.servidor().caminho(ServidorFtp::arquivoDoAgente(CnsAna)));
    ArquivoSqlite carla(c.servidor().caminho(ServidorFtp::arquivoDoAgente(CnsCarla)));
    QCOMPARE(ana.valor(u"select SusBloqInc from profissionais"_s), u"Não"_s);
    QCOMPARE(carla.valor(u"select SusBloqInc from profissionais"_s), u"Sim"_s);
    QCOMPARE(ana.valores(u"select NumFaa from faa"_s), (QStringList{u"20000000001"_s}));

    // Where the time went: one line per agent, each phase that ran in seconds, "-" for those
    // that did not (Bruno has no card: nothing ran).
    const qsizetype tempos = c.painel.log.indexOf(
        u"Tempo por ACS, em segundos (download / importação / exportação / envio):"_s);
    QVERIFY2(tempos >= 0, qPrintable(c.painel.log.join(u'\n')));
    const QStringList linhas = c.painel.log.mid(tempos + 1);
    QCOMPARE(linhas.size(), 3);
    static const QRegularExpression fases(
        uR"(^(\S+) \((\d*)\): (\d+,\d|-) / (\d+,\d|-) / (\d+,\d|-) / (\d+,\d|-)$)"_s);
    QStringList lidas;
    for (const QString &linha : linhas) {
        const QRegularExpressionMatch m = fases.match(linha);
        QVERIFY2(m.hasMatch(), qPrintable(linha));
        QStringList colunas{m.captured(1)};
        for (int i = 3; i <= 6; ++i)
            colunas << (m.captured(i) == u"-" ? u"-"_s : u"s"_s);
        lidas << colunas.join(u' ');
    }
    QCOMPARE(lidas, (QStringList{u"Ana s s s s"_s, u"Bruno - - - -"_s, u"Carla s s s s"_s}));
}

void TstLote::arquivoAusenteNoServidor()
{
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna);
    c.agente(3, u"Carla"_s, CnsCarla);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    QCOMPARE(c.painel.problemas,
             (QStringList{inicio(), u"BAIXANDO ARQUIVOS"_s, CnsCarla + u"Carla"_s,
                          u"     -->> Problemas ao baixar Base de Dados! 12345678_"_s + CnsCarla +
                              u".db"_s,
                          u"ENVIANDO ARQUIVOS"_s, final_()}));
    QCOMPARE(c.linhasHost(u"select codigo, PodeEnviarTablet from profissionais order by 1"_s),
             (QStringList{u"1|Sim"_s, u"3|Não"_s}));
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    QVERIFY(c.agenteNoArquivo(CnsCarla).isNull());
}

// The server refuses the login once the agents were received: the box says the sending failed,
// naming the agent, and the received work stays in the host.
void TstLote::loginRecusadoAoEnviar()
{
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
    c.painel.aoMudarSituacao = [&](const QString &texto) {
        if (texto.startsWith(u"Enviando para: "_s))
            c.painel.conta.senha = u"senha errada"_s;
    };

    QCOMPARE(c.sincroniza(), FimSincronizacao::Interrompida);

    QCOMPARE(c.painel.mensagens.size(), 1);
    const PainelGravado::Mensagem &m = c.painel.mensagens.first();
    QCOMPARE(m.titulo, u"Problema encontrado ao enviar arquivos para o ACS\rAna"_s);
    QVERIFY2(m.texto.contains(u"recusou o usuário"_s), qPrintable(m.texto));
    QCOMPARE(c.linhasHost(u"select count(*) from pessoas where nome = 'NOVA DA ANA'"_s),
             QStringList{u"1"_s});
}

void TstLote::loginRecusadoAoReceber()
{
    CenarioLote c;
    c.agente(2, u"Bruno"_s, QString());
    c.agente(1, u"Ana"_s, CnsAna);
    c.agente(3, u"Carla"_s, CnsCarla);
    const QByteArray ana = c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
    const QByteArray carla = c.arquivoTablet(3, CnsCarla, u"NOVA DA CARLA"_s);
    c.painel.conta.senha = u"senha errada"_s;

    QCOMPARE(c.sincroniza(), FimSincronizacao::Interrompida);

    // One box, naming the first agent that has a card number; no final line.
    QCOMPARE(c.painel.mensagens.size(), 1);
    const PainelGravado::Mensagem &m = c.painel.mensagens.first();
    QCOMPARE(m.titulo, u"Problema encontrado ao baixar arquivos do ACS\rAna"_s);
    QCOMPARE(m.icone, Painel::Icone::Erro);
    QVERIFY2(m.texto.contains(u"recusou o usuário"_s), qPrintable(m.texto));
    QCOMPARE(c.painel.problemas,
             (QStringList{inicio(), u"BAIXANDO ARQUIVOS"_s, u"Bruno"_s, u"     -->> "_s}));
    QCOMPARE(c.controles.botao, (QList<bool>{false, true}));

    // Nothing received, nothing sent; the flags set before the error stay, the rest untouched.
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CnsAna)), ana);
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CnsCarla)), carla);
    QCOMPARE(c.linhasHost(u"select count(*) from pessoas where nome starting with 'NOVA'"_s),
             QStringList{u"0"_s});
    QCOMPARE(c.linhasHost(u"select codigo, PodeEnviarTablet from profissionais order by 1"_s),
             (QStringList{u"1|Não"_s, u"2|Não"_s, u"3|Sim"_s}));
    QVERIFY(!c.dm().IBTransaction.inTransaction());
}

void TstLote::tabletEnviaDuranteAExecucao_data()
{
    QTest::addColumn<bool>("mesmoTamanho");
    QTest::newRow("outro tamanho") << false;
    QTest::newRow("mesmo tamanho, outra hora") << true;
}

void TstLote::tabletEnviaDuranteAExecucao()
{
    QFETCH(bool, mesmoTamanho);
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna);
    c.agente(3, u"Carla"_s, CnsCarla);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
    c.arquivoTablet(3, CnsCarla, u"NOVA DA CARLA"_s);

    // Ana's tablet uploads again after the run received her file, before it sends her one.
    const QString caminhoAna = c.servidor().caminho(ServidorFtp::arquivoDoAgente(CnsAna));
    QByteArray novo;
    c.painel.aoMudarSituacao = [&](const QString &texto) {
        if (texto != u"Enviando para: Ana")
            return;
        QFile f(caminhoAna);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (!mesmoTamanho) {
            QVERIFY(f.seek(f.size()));
            f.write("trabalho novo");
        }
        QVERIFY(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(3600),
                              QFileDevice::FileModificationTime));
        f.close();
        novo = c.servidor().le(ServidorFtp::arquivoDoAgente(CnsAna));
    };

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    QCOMPARE(c.painel.problemas,
             (QStringList{inicio(), u"BAIXANDO ARQUIVOS"_s, u"ENVIANDO ARQUIVOS"_s,
                          CnsAna + u"Ana"_s, u"     -->> "_s + TextoTabletEnviouNovo, final_()}));
    QVERIFY(!novo.isEmpty());
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CnsAna)), novo);
    QCOMPARE(c.agenteNoArquivo(CnsCarla), u"3"_s);
    // Held back quietly: no box, and nothing left on the server from the upload.
    QVERIFY(c.painel.mensagens.isEmpty());
    QCOMPARE(
        QDir(c.servidor().caminho(ServidorFtp::PastaAgentes)).entryList(QDir::Files),
        (QStringList{u"12345678_"_s + CnsAna + u".db"_s, u"12345678_"_s + CnsCarla + u".db"_s}));
}

void TstLote::cartaoQueNaoServeDeNomeDeArquivo()
{
    CenarioLote c;
    const QString cartao = u"../7000"_s;
    c.agente(1, u"Ana"_s, cartao);
    c.agente(3, u"Carla"_s, CnsCarla);
    c.arquivoTablet(3, CnsCarla, u"NOVA DA CARLA"_s);

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    QCOMPARE(c.painel.problemas,
             (QStringList{inicio(), u"BAIXANDO ARQUIVOS"_s, cartao + u"Ana"_s,
                          u"     -->> O cartão SUS do profissional não pode ser usado como nome "
                          u"de arquivo: \"../7000\""_s,
                          u"ENVIANDO ARQUIVOS"_s, final_()}));
    QVERIFY(c.painel.mensagens.isEmpty());
    QCOMPARE(c.linhasHost(u"select codigo, PodeEnviarTablet from profissionais order by 1"_s),
             (QStringList{u"1|Não"_s, u"3|Sim"_s}));
    QCOMPARE(c.agenteNoArquivo(CnsCarla), u"3"_s);
}

// A record the host cannot take holds the agent back in neither direction: the rest of the
// work is received, the agent gets a fresh file, and the list names the record and the count.
void TstLote::registroSeparadoNaoSeguraOAgente()
{
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna, true, u"Não"_s);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s, u"RUIM DA ANA"_s);

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    QCOMPARE(c.linhasHost(u"select nome from pessoas where nome containing 'DA ANA' order by 1"_s),
             QStringList{u"NOVA DA ANA"_s});
    QCOMPARE(c.linhasHost(u"select PodeEnviarTablet from profissionais where codigo = 1"_s),
             QStringList{u"Sim"_s});
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    const QString separado =
        u"Registro separado (ACS %1): pessoa de código 2 no tablet, RUIM DA "
        u"ANA: Número inválido na coluna MicroArea do tablet: \"3A\"."_s.arg(CnsAna);
    QCOMPARE(c.painel.problemas,
             (QStringList{inicio(), u"BAIXANDO ARQUIVOS"_s, separado, CnsAna + u"Ana"_s,
                          u"     -->> ok, 1 registro separado (veja a lista de problemas)"_s,
                          u"ENVIANDO ARQUIVOS"_s, final_()}));
    // What was set aside is kept in the received copy.
    const QStringList copias =
        QDir(c.ambiente().arquivo(u"Recebidos"_s)).entryList(QDir::Files, QDir::Name);
    QCOMPARE(copias.size(), 1);
    ArquivoSqlite copia(c.ambiente().arquivo(u"Recebidos/"_s + copias.first()));
    QCOMPARE(copia.valores(u"select nome from pessoas order by codigo"_s),
             (QStringList{u"NOVA DA ANA"_s, u"RUIM DA ANA"_s}));
}

// The received copies are pruned once, as the run starts, not at each agent's import: an old
// copy that was an agent's newest then stays, though his import kept a newer one.
void TstLote::recebidosPodadosUmaVez()
{
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna);
    c.agente(3, u"Carla"_s, CnsCarla);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
    c.arquivoTablet(3, CnsCarla, u"NOVA DA CARLA"_s);
    const QDir pasta(PastaRecebidos(c.ambiente().configuracao()));
    QVERIFY(pasta.mkpath(u"."_s));
    const auto copia = [](const QString &cns, const QString &momento) {
        return u"12345678_"_s + cns + u'_' + momento + u".db"_s;
    };
    for (const QString &cns : {CnsAna, CnsCarla}) {
        for (const QString &momento : {u"20200101_080000"_s, u"20200102_080000"_s}) {
            QFile f(pasta.filePath(copia(cns, momento)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    QStringList daCarlaAntes;
    c.painel.aoMudarSituacao = [&](const QString &texto) {
        if (texto == u"Recebendo de: Carla")
            daCarlaAntes = pasta.entryList({u"*_"_s + CnsCarla + u"_*.db"_s}, QDir::Files);
    };

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    QCOMPARE(daCarlaAntes, QStringList{copia(CnsCarla, u"20200102_080000"_s)});
    for (const QString &cns : {CnsAna, CnsCarla}) {
        const QStringList copias = pasta.entryList({u"*_"_s + cns + u"_*.db"_s}, QDir::Files);
        QCOMPARE(copias.size(), 2);
        QCOMPARE(copias.first(), copia(cns, u"20200102_080000"_s));
    }
}

namespace {

// Six agents for the runs below: four with tablet work (one of them with a record the host
// cannot take), one whose file is not on the server, one without a card number.
void seisAgentes(CenarioLote &c)
{
    for (int i = 1; i <= 6; ++i) {
        const QString cns = u"70000000000010%1"_s.arg(i);
        c.agente(i, u"ACS %1"_s.arg(i), i == 6 ? QString() : cns);
        if (i <= 4)
            c.arquivoTablet(i, cns, u"NOVA DO %1"_s.arg(i), i == 2 ? u"RUIM DO 2"_s : QString());
    }
}

// What a run leaves, agent by agent: the problems list, the host's rows, each agent's file on
// the server (the agent and the people in it, and whether it is byte for byte the one kept in
// Enviados/), the leftovers beside it, and each agent's history (type, situation, counts).
QStringList retrato(CenarioLote &c)
{
    QStringList r = c.painel.problemas;
    r << c.linhasHost(u"select nome from pessoas order by 1"_s);
    r << c.linhasHost(u"select codigo, PodeEnviarTablet from profissionais order by 1"_s);
    r << QDir(c.servidor().caminho(u"Quelo/AgenteSaude"_s)).entryList(QDir::Files, QDir::Name);
    Historico historico(c.ambiente().configuracao());
    historico.abre(Historico::Modo::Leitura);
    for (int i = 1; i <= 5; ++i) {
        const QString cns = u"70000000000010%1"_s.arg(i);
        const QString nome = u"12345678_"_s + cns + u".db"_s;
        const QString noServidor = c.servidor().caminho(ServidorFtp::arquivoDoAgente(cns));
        r << cns + u": "_s + c.agenteNoArquivo(cns);
        if (QFile::exists(noServidor)) {
            r << ArquivoSqlite(noServidor).valores(u"select nome from pessoas order by 1"_s);
            r << (c.servidor().le(ServidorFtp::arquivoDoAgente(cns)) ==
                          LeArquivo(c.ambiente().arquivo(u"Enviados/"_s + nome))
                      ? u"igual ao enviado"_s
                      : u"diferente do enviado"_s);
        }
        for (const Execucao &e : historico.execucoes(cns)) {
            const Contagens &n = e.contagens;
            r << u"%1 %2 %3 | %4 %5 %6 %7 | %8 %9 %10"_s.arg(int(e.tipo))
                     .arg(e.situacao, e.texto)
                     .arg(n.pessoasInseridas)
                     .arg(n.pessoasAtualizadas)
                     .arg(n.visitasInseridas)
                     .arg(n.separados)
                     .arg(n.pessoasEnviadas)
                     .arg(n.domiciliosEnviados)
                     .arg(n.visitasEnviadas);
        }
    }
    return r;
}

} // namespace

// Several transfers at a time end every agent as one at a time does, also when one of the
// transfers fails while the others go on.
void TstLote::variasTransferenciasComoUmaPorVez_data()
{
    QTest::addColumn<QStringList>("falhas");
    QTest::addColumn<QString>("listado");
    const QString nome1 = u"12345678_700000000000101.db"_s;
    const QString nome3 = u"12345678_700000000000103.db"_s;
    QTest::newRow("sem falha") << QStringList() << QString();
    QTest::newRow("download do primeiro")
        << QStringList{ServidorFtp::responde(u"RETR"_s, u"550 Sem acesso."_s, nome1)}
        << u"     -->> Problemas ao baixar Base de Dados! "_s + nome1;
    QTest::newRow("upload do terceiro")
        << QStringList{ServidorFtp::responde(u"STOR"_s, u"550 Sem acesso."_s,
                                             nome3 + u".enviando"_s)}
        << u"     -->> problemas ao enviar base de dados"_s;
}

void TstLote::variasTransferenciasComoUmaPorVez()
{
    QFETCH(QStringList, falhas);
    QFETCH(QString, listado);
    QList<QStringList> retratos;
    QList<qsizetype> mensagens;
    for (const QString &transferencias : {u"1"_s, u"4"_s}) {
        CenarioLote c(falhas);
        c.ambiente().gravaImplantacao(u"Ftp"_s, u"Transferencias"_s, transferencias);
        seisAgentes(c);
        QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
        mensagens << c.painel.mensagens.size();
        retratos << retrato(c);
        // Nothing of the transfers is left beside the settings.
        QCOMPARE(QDir(c.ambiente().pasta())
                     .entryList({u".transferencias-*"_s}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
    QCOMPARE(retratos.at(1), retratos.at(0));
    QCOMPARE(mensagens.at(1), mensagens.at(0));
    const QStringList &r = retratos.at(0);
    QVERIFY2(r.contains(u"700000000000105: "_s), qPrintable(r.join(u'\n')));
    if (listado.isEmpty())
        QCOMPARE(r.filter(u"igual ao enviado"_s).size(), 4);
    else
        QVERIFY2(r.contains(listado), qPrintable(r.join(u'\n')));
    // The agents after the one that failed were still received and sent.
    QCOMPARE(r.filter(u"700000000000104: 4"_s).size(), 1);
}

// One login and one CWD per session for the whole run, whatever the number of agents, and no
// command asked twice for a file: over a slow link each command is a round trip.
void TstLote::comandosPorAgente_data()
{
    QTest::addColumn<QString>("transferencias");
    QTest::newRow("uma por vez") << u"1"_s;
    QTest::newRow("quatro ao mesmo tempo") << u"4"_s;
}

void TstLote::comandosPorAgente()
{
    QFETCH(QString, transferencias);
    CenarioLote c;
    c.ambiente().gravaImplantacao(u"Ftp"_s, u"Transferencias"_s, transferencias);
    const int agentes = 6;
    for (int i = 1; i <= agentes; ++i) {
        const QString cns = u"70000000000010%1"_s.arg(i);
        c.agente(i, u"ACS %1"_s.arg(i), cns);
        c.arquivoTablet(i, cns, u"NOVA DO %1"_s.arg(i));
    }
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QCOMPARE(c.painel.problemas.size(), 4);

    const QStringList comandos = c.servidor().comandos();
    const auto quantos = [&](const QString &comando) {
        return comandos.filter(QRegularExpression(u"^"_s + comando + u"( |$)"_s)).size();
    };
    const qsizetype sessoes = quantos(u"USER"_s);
    QVERIFY2(sessoes >= 1 && sessoes <= transferencias.toInt(), qPrintable(comandos.join(u' ')));
    QCOMPARE(quantos(u"PASS"_s), sessoes);
    QCOMPARE(quantos(u"CWD"_s), sessoes);
    QCOMPARE(quantos(u"REST"_s), 0);
    // Each file: its size and time once when downloaded, once before it is replaced.
    QCOMPARE(quantos(u"SIZE"_s), 2 * agentes);
    QCOMPARE(quantos(u"MDTM"_s), 2 * agentes);
    QCOMPARE(quantos(u"RETR"_s), agentes);
    QCOMPARE(quantos(u"STOR"_s), agentes);
    // Per agent: SIZE, MDTM, a data connection and RETR; a data connection, STOR, SIZE, MDTM,
    // RNFR and RNTO. Per session: the login, the folder, the binary type and the logout.
    QVERIFY2(comandos.size() <= 10 * agentes + 8 * sessoes, qPrintable(comandos.join(u'\n')));
}

// The batch's clock, not the machine's, dates what its imports write: the audit lines and the
// received copy's name.
void TstLote::relogioDoLoteDataAImportacao()
{
    CenarioLote c;
    c.relogio = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 12)); };
    c.agente(1, u"Ana"_s, CnsAna);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    QCOMPARE(c.linhasHost(u"select nome from pessoas where nome containing 'DA ANA'"_s),
             QStringList{u"NOVA DA ANA"_s});
    QCOMPARE(c.linhasHost(u"select distinct datahora from logs"_s),
             QStringList{u"05/03/2024 14:30:00"_s});
    const QDir pasta(PastaRecebidos(c.ambiente().configuracao()));
    QCOMPARE(pasta.entryList({u"*_"_s + CnsAna + u"_*.db"_s}, QDir::Files),
             QStringList{u"12345678_"_s + CnsAna + u"_20240305_143012.db"_s});
}

QTEST_GUILESS_MAIN(TstLote)
#include "tst_lote.moc"
