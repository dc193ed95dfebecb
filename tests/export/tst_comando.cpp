/*
 * Runs the export command through ExecutaComando and checks its exit status, its two output
 * streams and whether a file reached the FTP server. Before each test, init builds a fresh
 * scenario with people, visits, a row of stored options and the server's account in the
 * configuration, so one run cannot influence the next. The tests then vary the arguments alone:
 * status 0 goes with a finished run, 1 with a run that stopped, and 2 with arguments that were
 * refused.
 */
#include "base/Regional.h"
#include "context/Configuracao.h"
#include "fixtures/Captura.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/ServidorFtp.h"
#include "transfer/ContaConexao.h"

#include <memory>

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counted back from today because the default window moves with the clock; a fixed date would
// sooner or later fall outside it.
QString diasAtras(int dias)
{
    return QDate::currentDate().addDays(-dias).toString(u"yyyy-MM-dd"_s);
}

} // namespace

// The "exportar" command: options from the host settings table, the card number from the
// agent's record, the default window, and the exit status for each way a run ends.
class TstComando : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportaComAsOpcoesGravadas();
    void datasDadas();
    void paradaSaiComUm();
    void argumentosInvalidos_data();
    void argumentosInvalidos();

private:
    // The configuration folder comes before the command name, so the run reads this scenario's
    // settings; resto holds just what follows "exportar".
    QStringList exportar(const QStringList &resto) const
    {
        return QStringList{u"--config"_s, m_c->ambiente().pasta(), u"exportar"_s} + resto;
    }

    std::unique_ptr<CenarioExportacao> m_c;
};

void TstComando::init()
{
    m_c = std::make_unique<CenarioExportacao>();
    m_c->municipio();
    m_c->pessoa(1, u"Ana"_s);
    // This card begins with 8 and cartaosus8 is stored below as "Não", so Beto's absence from the
    // output shows that the stored options were applied.
    m_c->pessoa(2, u"Beto"_s, {{u"cartaosus"_s, u"800000000000002"_s}});
    // 30 and 100 days lie on either side of the default window's start: without dates, "recente"
    // is exported and "antiga" is not.
    m_c->visita(u"recente"_s, 1, diasAtras(30));
    m_c->visita(u"antiga"_s, 1, diasAtras(100));
    m_c->insere(u"parametrosmobile"_s, {{u"lancamento"_s, u"1"_s},
                                        {u"incluirtodasareas"_s, u"Não"_s},
                                        {u"incluirtodasmicro"_s, u"Não"_s},
                                        {u"cartaosustodos"_s, u"Não"_s},
                                        {u"cartaosus7"_s, u"Sim"_s},
                                        {u"cartaosus8"_s, u"Não"_s},
                                        {u"cartaosusbranco"_s, u"Não"_s},
                                        {u"cartaosusbloqalt"_s, u"Sim"_s},
                                        {u"cartaosusbloqinc"_s, u"Não"_s}});
    // The command finds its FTP account in the configuration, so the test server's account has to
    // be written there before a run.
    const ContaFtp conta = m_c->servidor().conta();
    GravaContaFtp(m_c->ambiente().configuracao(), conta.usuario, conta.senha, conta.host);
}

void TstComando::cleanup()
{
    m_c.reset();
}

void TstComando::exportaComAsOpcoesGravadas()
{
    const ResultadoComando e = ExecutaComando(exportar({u"10"_s}));
    QCOMPARE(e.status, 0);
    QVERIFY(m_c->enviado());
    QVERIFY2(e.saida.contains(u"insere pessoa 1 - Ana\n"_s), qPrintable(e.saida));
    QVERIFY(!e.saida.contains(u"Beto"_s));
    QCOMPARE(m_c->valoresModelo(u"select NumFaa from faa"_s), QStringList{u"recente"_s});
    // The two settings hold opposite values, so the joined text would read "NãoSim" if they were
    // swapped.
    QCOMPARE(m_c->valorModelo(u"select SusBloqAlt || SusBloqInc from profissionais"_s),
             u"SimNão"_s);
    QVERIFY2(e.erros.contains(u"Processo concluído!"_s), qPrintable(e.erros));
    for (const QString &senha : {m_c->servidor().conta().senha, u"#s3nh@'"_s})
        QVERIFY(!e.saida.contains(senha) && !e.erros.contains(senha));
}

void TstComando::datasDadas()
{
    // A start 120 days back takes in the visit of 100 days ago that the default window leaves out.
    const ResultadoComando e = ExecutaComando(
        exportar({u"10"_s, u"--de"_s, dataParaTexto(QDate::currentDate().addDays(-120)), u"--ate"_s,
                  dataParaTexto(QDate::currentDate())}));
    QCOMPARE(e.status, 0);
    QCOMPARE(m_c->valoresModelo(u"select NumFaa from faa order by Lancamento"_s),
             (QStringList{u"antiga"_s, u"recente"_s}));
}

void TstComando::paradaSaiComUm()
{
    // The scenario has no professional 99, so the run stops before the upload.
    const ResultadoComando e = ExecutaComando(exportar({u"99"_s}));
    QCOMPARE(e.status, 1);
    QVERIFY2(e.erros.contains(u"Atenção! Profissional não encontrado! Processo cancelado!"_s),
             qPrintable(e.erros));
    QVERIFY(!m_c->enviado());
}

void TstComando::argumentosInvalidos_data()
{
    QTest::addColumn<QStringList>("resto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem código") << QStringList{} << u"Uso: exportar"_s;
    // 31 February has the right shape but is no real day, so a check of the format alone would let
    // it through.
    QTest::newRow("data inexistente")
        << QStringList{u"10"_s, u"--de"_s, u"31/02/2024"_s} << u"Data inválida em --de"_s;
    QTest::newRow("opção sem valor") << QStringList{u"10"_s, u"--ate"_s} << u"Uso: exportar"_s;
    QTest::newRow("código que não é número") << QStringList{u"abc"_s} << u"pcodigo"_s;
}

void TstComando::argumentosInvalidos()
{
    QFETCH(QStringList, resto);
    QFETCH(QString, mensagem);
    const ResultadoComando e = ExecutaComando(exportar(resto));
    QCOMPARE(e.status, 2);
    QVERIFY2(e.erros.contains(mensagem), qPrintable(e.erros));
    QVERIFY(!m_c->enviado());
}

QTEST_GUILESS_MAIN(TstComando)
#include "tst_comando.moc"
