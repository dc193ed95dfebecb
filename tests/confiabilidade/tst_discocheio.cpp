#include "base/Ini.h"
#include "context/DM.h"
#include "fixtures/CenarioLote.h"
#include "import/ArquivoRecebido.h"
#include "import/ImportaDoMobile.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Cns = u"700000000000011"_s;

// A folder on a disk of its own, full to the last byte: a tmpfs mounted over it, so only
// where root may mount.
class DiscoCheioEm
{
public:
    explicit DiscoCheioEm(const QString &pasta) : m_pasta(pasta)
    {
        QDir().mkpath(pasta);
        if (geteuid() != 0 ||
            QProcess::execute(
                u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, pasta}) != 0)
            return;
        m_montado = true;
        QFile enche(QDir(pasta).filePath(u"enche"_s));
        if (enche.open(QIODevice::WriteOnly)) {
            const QByteArray bloco(4096, 'x');
            while (enche.write(bloco) == bloco.size() && enche.flush()) {
            }
        }
    }
    ~DiscoCheioEm()
    {
        if (m_montado)
            QProcess::execute(u"umount"_s, {u"-l"_s, m_pasta});
    }
    DiscoCheioEm(const DiscoCheioEm &) = delete;
    DiscoCheioEm &operator=(const DiscoCheioEm &) = delete;

    bool montado() const { return m_montado; }

private:
    QString m_pasta;
    bool m_montado = false;
};

} // namespace

// A disk with no room left is named as such, with its folder, not taken for a bad tablet file
// nor told in the system's words alone; the host gets nothing of that run.
class TstDiscoCheio : public QObject
{
    Q_OBJECT

private slots:
    void importacaoSemEspaco_data();
    void importacaoSemEspaco();
};

void TstDiscoCheio::importacaoSemEspaco_data()
{
    QTest::addColumn<QString>("onde");
    QTest::newRow("cópias recebidas") << u"Recebidos"_s;
    QTest::newRow("arquivo de trabalho") << u"trabalho"_s;
}

void TstDiscoCheio::importacaoSemEspaco()
{
    QFETCH(QString, onde);
    CenarioLote c;
    c.agente(1, u"Ana"_s, Cns);
    c.arquivoTablet(1, Cns, u"NOVA DA ANA"_s);
    const Configuracao cfg = c.ambiente().configuracao();
    QString pasta = PastaRecebidos(cfg);
    if (onde == u"trabalho") {
        pasta = c.ambiente().arquivo(u"trabalho"_s);
        QDir().mkpath(pasta);
        c.ambiente().gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s,
                                 QDir(pasta).filePath(u"recebido.db"_s));
    }
    const DiscoCheioEm cheio(pasta);
    if (!cheio.montado())
        QSKIP("a full disk needs root to mount a small tmpfs");

    const Resultado r = ImportaDoMobile(c.dm(), c.painel, Cns);

    const QString tudo = r.texto() + u" | "_s + c.painel.log.join(u" | "_s);
    QVERIFY2(!r.concluido(), qPrintable(tudo));
    QVERIFY2(tudo.contains(u"disco cheio: não há espaço livre em "_s + pasta), qPrintable(tudo));
    QVERIFY2(!tudo.contains(u"danificado"_s), qPrintable(tudo));
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome = 'NOVA DA ANA'"_s), u"0"_s);
}

QTEST_GUILESS_MAIN(TstDiscoCheio)
#include "tst_discocheio.moc"
