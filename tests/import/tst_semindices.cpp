#include "context/DM.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/ConferenciaImportacao.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TabletComTrabalho.h"

#include <memory>

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The test schema's secondary indexes: without them the host has its primary keys only.
const QStringList Secundarios{u"ix_profissionais_usuario"_s,
                              u"ix_pessoas_cartaosus"_s,
                              u"ix_pessoas_codtitular"_s,
                              u"ix_pessoas_area"_s,
                              u"ix_pessoas_nome_upper"_s,
                              u"ix_faa_pessoa_data"_s,
                              u"ix_faa_data"_s,
                              u"ix_faaproced_faa"_s,
                              u"ix_triagens_faa"_s,
                              u"ix_faamotvisitas_faa"_s,
                              u"ix_gps_busca"_s};

// What an import of the file with work of every kind leaves: the host tables (the audit lines
// without their moment) and the log.
struct Importado
{
    QString resultado;
    QMap<QString, QList<QStringList>> linhas;
    QStringList log;
};

Importado importa(ServidorFtp &servidor, bool soChaves)
{
    ImportacaoTeste t(servidor);
    if (soChaves) {
        for (const QString &indice : Secundarios)
            t.executa(u"drop index "_s + indice);
    }
    for (const QString &sql : TabletComTrabalho::RegistrosHost())
        t.executa(sql);
    QFile::remove(t.arquivoTablet());
    TabletComTrabalho::cria(t.arquivoTablet());

    Importado r;
    r.resultado = t.importa();
    if (t.dm().IBTransaction.inTransaction())
        t.dm().IBTransaction.commit();
    LeitorHost leitor(t.ambiente().host().caminho());
    const RetratoHost retrato = RetratoHost::de(leitor);
    r.linhas = retrato.linhas;
    const qsizetype momento = retrato.colunas.value(u"logs"_s).indexOf(u"datahora"_s);
    for (QStringList &linha : r.linhas[u"logs"_s])
        linha.removeAt(momento);
    r.log = t.painel.log;
    return r;
}

// What an export of visits of every kind writes: the tablet's visit and reason rows, and the
// log and gauge in their order.
struct Exportado
{
    QString resultado;
    QStringList faa;
    QStringList motivos;
    QStringList sequencia;
};

Exportado exporta(bool soChaves)
{
    CenarioExportacao c;
    if (soChaves) {
        for (const QString &indice : Secundarios)
            c.executa(u"drop index "_s + indice);
    }
    c.municipio();
    c.pessoa(1, u"Ana"_s);
    c.pessoa(2, u"Bia"_s);
    c.pessoa(3, u"Caio"_s, {{u"microarea"_s, u"3"_s}});
    c.pessoa(4, u"Dina"_s, {{u"datadesativado"_s, u"2023-01-01"_s}});
    c.pessoa(5, u"Enzo"_s, {{u"cartaosus"_s, u"800000000000005"_s}});
    for (int i = 1; i <= 5; ++i) {
        c.visita(u"V%1"_s.arg(i), i, u"2024-01-%1"_s.arg(10 + i));
        c.visita(u"W%1"_s.arg(i), i, u"2024-01-%1"_s.arg(20 - i));
    }
    c.visita(u"antes"_s, 1, u"2023-12-31"_s);
    c.visita(u"outra"_s, 2, u"2024-01-12"_s, {{u"especieatend"_s, u"CONSULTA"_s}});
    c.insere(u"triagens"_s, {{u"numfaa"_s, u"V1"_s},
                             {u"codunidade"_s, u"5"_s},
                             {u"peso"_s, u"72.5"_s},
                             {u"altura"_s, u"1.68"_s}});
    for (const QString &numFaa : {u"V1"_s, u"W2"_s, u"V1"_s})
        c.insere(u"faamotvisitas"_s,
                 {{u"numfaa"_s, numFaa}, {u"codunidade"_s, u"5"_s}, {u"codmotivo"_s, u"3"_s}});
    OpcoesExportacao o;
    o.CartaoSus7 = true;
    Exportado r;
    r.resultado = c.exporta(o);
    r.faa = c.linhasModelo(u"faa"_s);
    r.motivos = c.linhasModelo(u"FaaMotVisitas"_s);
    r.sequencia = c.sequencia;
    return r;
}

} // namespace

// A host with primary keys only: the export and the import write what they write on the test
// schema's host, row for row, in the same order.
class TstSemIndices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void importacao();
    void exportacao();

private:
    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstSemIndices::importacao()
{
    const Importado comIndices = importa(*m_servidor, false);
    const Importado soChaves = importa(*m_servidor, true);
    // The file's visit of a person the host does not know is set aside.
    QVERIFY2(comIndices.resultado.startsWith(u"ok"_s), qPrintable(comIndices.resultado));
    QCOMPARE(soChaves.resultado, comIndices.resultado);
    QCOMPARE(soChaves.log, comIndices.log);
    QCOMPARE(soChaves.linhas.keys(), comIndices.linhas.keys());
    for (auto it = comIndices.linhas.cbegin(); it != comIndices.linhas.cend(); ++it)
        QCOMPARE(soChaves.linhas.value(it.key()), it.value());
    QVERIFY(!comIndices.linhas.value(u"faa"_s).isEmpty());
}

void TstSemIndices::exportacao()
{
    const Exportado comIndices = exporta(false);
    const Exportado soChaves = exporta(true);
    QCOMPARE(comIndices.resultado, u"ok"_s);
    QCOMPARE(soChaves.resultado, comIndices.resultado);
    QCOMPARE(comIndices.faa.size(), 4);
    QCOMPARE(soChaves.faa, comIndices.faa);
    QCOMPARE(soChaves.motivos, comIndices.motivos);
    QCOMPARE(soChaves.sequencia, comIndices.sequencia);
}

QTEST_GUILESS_MAIN(TstSemIndices)
#include "tst_semindices.moc"
