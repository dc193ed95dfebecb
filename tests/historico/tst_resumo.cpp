/*
 * Checks the text of the batch summary on runs built in memory, with no database or server. Each
 * data row pairs a list of runs with the exact lines expected, and one test function compares them
 * using a name map that holds Ana alone.
 */
#include "historico/ResumoExecucao.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Leaves the other members at their defaults, as the summary is checked on these five alone.
Execucao execucao(TipoExecucao tipo, const QString &cartao, const QString &situacao,
                  const Contagens &contagens = {}, const QString &texto = {})
{
    Execucao e;
    e.tipo = tipo;
    e.cartao = cartao;
    e.situacao = situacao;
    e.contagens = contagens;
    e.texto = texto;
    return e;
}

} // namespace

// The summary's wording where the runs of a real batch do not reach: what ran alone, what
// wrote nothing, singular and plural.
class TstResumo : public QObject
{
    Q_OBJECT

private slots:
    void linhas_data();
    void linhas();
};

void TstResumo::linhas_data()
{
    QTest::addColumn<QList<Execucao>>("execucoes");
    QTest::addColumn<QStringList>("esperado");
    using enum TipoExecucao;
    const QString ana = u"700000000000011"_s;

    QTest::newRow("nada") << QList<Execucao>() << QStringList{u"Resumo: nenhum ACS processado."_s};
    // The line break and the space after it come out as one space, so each agent stays on one
    // line. Nothing is said of receiving, since no such run is in the list.
    QTest::newRow("exportação que falhou")
        << QList<Execucao>{execucao(Envio, ana, SituacaoExecucao::Falha, {},
                                    u"Problemas ao enviar\n o arquivo"_s)}
        << QStringList{u"Resumo: 1 ACS, 0 recebidos, 0 enviados, 1 com falha"_s,
                       u"  Ana (%1): enviado: não: Problemas ao enviar o arquivo"_s.arg(ana)};
    // Mixes counts of 1 and above to cover singular and plural; those left at zero are not
    // mentioned.
    Contagens varias;
    varias.pessoasAtualizadas = 2;
    varias.domiciliosInseridos = 1;
    varias.domiciliosAtualizados = 3;
    varias.visitasInseridas = 2;
    varias.conflitos = 1;
    // Not named by the summary: what the log tells.
    varias.visitasDuplicadas = 4;
    QTest::newRow("importação com de tudo")
        << QList<Execucao>{execucao(Recebimento, ana, SituacaoExecucao::Ok, varias)}
        << QStringList{u"Resumo: 1 ACS, 1 recebido, 0 enviados"_s,
                       u"  Ana (%1): recebido: sim, 2 pessoas atualizadas, 1 domicílio inserido, "
                       u"3 domicílios atualizados, 2 visitas inseridas, 1 conflito"_s.arg(ana)};
    // A run without a card still counts as an agent, hence 2 ACS. An interrupted one counts as
    // failed and, having no text of its own, reads "interrompido".
    QTest::newRow("nada a gravar, e um sem cartão interrompido")
        << QList<Execucao>{execucao(Recebimento, ana, SituacaoExecucao::Ok),
                           execucao(Recebimento, QString(), SituacaoExecucao::Parada)}
        << QStringList{u"Resumo: 2 ACS, 1 recebido, 0 enviados, 1 com falha"_s,
                       u"  Ana (%1): recebido: sim, nada a gravar"_s.arg(ana),
                       u"  (sem cartão SUS): recebido: não: interrompido"_s};
}

void TstResumo::linhas()
{
    QFETCH(QList<Execucao>, execucoes);
    QFETCH(QStringList, esperado);
    QCOMPARE(ResumoExecucao(execucoes, {{u"700000000000011"_s, u"Ana"_s}}), esperado);
}

QTEST_GUILESS_MAIN(TstResumo)
#include "tst_resumo.moc"
