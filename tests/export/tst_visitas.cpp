/*
 * Runs the whole export on a prepared scenario and checks which visits land in the tablet's model
 * database, in table faa, and which reasons land in FaaMotVisitas. Each test fills the host tables
 * through the scenario, calls exporta() once and then reads back the rows it wrote. The last test
 * also reads the progress gauge and the recorded sequence of steps. The host rows must go in
 * before exporta(), since the checks see only what that call wrote.
 */
#include "fixtures/CenarioExportacao.h"

#include <memory>

#include <QTest>

using namespace Qt::StringLiterals;

// The visit step of the export: which home visits go to the tablet (date window, kind,
// the agent's area and micro-area, the card filter), in which order, with which values,
// and how visits and their reasons are numbered and linked.
class TstVisitas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void janelaEEspecie();
    void territorio_data();
    void territorio();
    void numeracaoEMotivos();

private:
    std::unique_ptr<CenarioExportacao> m_c;
};

// Qt Test calls this before each test function and each data row, so the rows of territorio()
// never see one another's people, visits or changed micro-area.
void TstVisitas::init()
{
    m_c = std::make_unique<CenarioExportacao>();
    m_c->municipio();
}

void TstVisitas::cleanup()
{
    m_c.reset();
}

// Both edges of the window count: 2024-01-01 and 2024-01-31 go, the days just outside do not. The
// kind is compared without regard to case but written as stored, so "Visita" and "visita" arrive
// unchanged while "CONSULTA" stays out.
void TstVisitas::janelaEEspecie()
{
    m_c->pessoa(1, u"Ana"_s);
    m_c->visita(u"antes"_s, 1, u"2023-12-31"_s);
    m_c->visita(u"inicio"_s, 1, u"2024-01-01"_s);
    m_c->visita(u"fim"_s, 1, u"2024-01-31"_s);
    m_c->visita(u"depois"_s, 1, u"2024-02-01"_s);
    // Goes in before "misturada" but is dated five days later, so numbering by insertion order
    // would fail the check.
    m_c->visita(u"minusculas"_s, 1, u"2024-01-15"_s, {{u"especieatend"_s, u"visita"_s}});
    m_c->visita(u"misturada"_s, 1, u"2024-01-10"_s, {{u"especieatend"_s, u"Visita"_s}});
    m_c->visita(u"consulta"_s, 1, u"2024-01-12"_s, {{u"especieatend"_s, u"CONSULTA"_s}});

    QCOMPARE(m_c->exporta(), u"ok"_s);
    // The three visits left out use up no number: Lancamento runs from 1 to 4 in date order.
    QCOMPARE(
        m_c->valoresModelo(u"select Lancamento || ' ' || NumFaa || ' ' || EspecieAtend || ' ' || "
                           u"Data from faa order by Lancamento"_s),
        (QStringList{u"1 inicio VISITA 2024/01/01"_s, u"2 misturada Visita 2024/01/10"_s,
                     u"3 minusculas visita 2024/01/15"_s, u"4 fim VISITA 2024/01/31"_s}));
}

void TstVisitas::territorio_data()
{
    QTest::addColumn<QString>("micro");
    QTest::addColumn<QString>("marcas"); // A, M widen people; T, 7 card options
    QTest::addColumn<QStringList>("esperadas");

    QTest::newRow("área e microárea do agente")
        << u"2"_s << u"T"_s << QStringList{u"V1"_s, u"V4"_s, u"V5"_s};
    // A and M would let in people of other areas, yet V2 (micro-area 3) and V6 (empty) stay out as
    // in the row above.
    QTest::newRow("as opções de pessoas não alargam as visitas")
        << u"2"_s << u"TAM"_s << QStringList{u"V1"_s, u"V4"_s, u"V5"_s};
    // V5 drops out because Enzo's card number starts with 8.
    QTest::newRow("filtro do cartão") << u"2"_s << u"7"_s << QStringList{u"V1"_s, u"V4"_s};
    QTest::newRow("microárea vazia ainda comparada") << QString() << u"T"_s << QStringList{u"V6"_s};
}

void TstVisitas::territorio()
{
    QFETCH(QString, micro);
    QFETCH(QString, marcas);
    QFETCH(QStringList, esperadas);

    // The null QString of the last row becomes '' in the SQL text, so the agent's micro-area is an
    // empty string, equal to Fia's alone.
    m_c->executa(u"update profissionais set microarea = '%1'"_s.arg(micro));
    m_c->pessoa(1, u"Ana"_s);
    m_c->pessoa(2, u"Bia"_s, {{u"microarea"_s, u"3"_s}});
    // Deactivated before the visit dates, so V3 is expected in no row.
    m_c->pessoa(3, u"Caio"_s, {{u"datadesativado"_s, u"2023-01-01"_s}});
    // No condition on the kind of record: a family record's visits go too.
    m_c->pessoa(4, u"Dina"_s, {{u"tipocadastro"_s, u"Familia"_s}});
    m_c->pessoa(5, u"Enzo"_s, {{u"cartaosus"_s, u"800000000000005"_s}});
    m_c->pessoa(6, u"Fia"_s, {{u"microarea"_s, u""_s}});
    for (int i = 1; i <= 6; ++i)
        m_c->visita(u"V%1"_s.arg(i), i, u"2024-01-1%1"_s.arg(i));

    OpcoesExportacao o;
    o.IncluirTodasAreas = marcas.contains(u'A');
    o.IncluirTodasMicro = marcas.contains(u'M');
    o.CartaoSusTodos = marcas.contains(u'T');
    o.CartaoSus7 = marcas.contains(u'7');
    // Fia is there for the visits alone: the people select may stop the run without her.
    QCOMPARE(m_c->exporta(o), u"ok"_s);
    QCOMPARE(m_c->valoresModelo(u"select NumFaa from faa order by Lancamento"_s), esperadas);
}

void TstVisitas::numeracaoEMotivos()
{
    m_c->pessoa(1, u"Ana"_s);
    m_c->pessoa(5, u"Enzo"_s, {{u"cartaosus"_s, u"800000000000005"_s}});
    m_c->visita(u"A"_s, 1, u"2024-01-05"_s,
                {{u"hora"_s, u"10:20:00"_s},
                 {u"motivo"_s, u"dor"_s},
                 {u"tipoconsulta"_s, u"Domiciliar"_s},
                 {u"codprofissional"_s, u"10"_s},
                 {u"atendido"_s, u"Sim"_s},
                 {u"desfechovisita"_s, u"Realizada"_s},
                 {u"usuario"_s, u"AGENTE"_s},
                 {u"datalanc"_s, u"2024-01-05 10:30:00"_s},
                 {u"gpsinsert"_s, u"g1"_s},
                 {u"gpsupdate"_s, u""_s}});
    m_c->visita(u"X"_s, 5, u"2024-01-06"_s);
    // A time of midnight is left out: this comes out as '07/01/2024', while A's 10:30:00 is kept.
    // The columns B leaves unset come out as '' for texts and NULL for the time, the professional,
    // weight and height.
    m_c->visita(u"B"_s, 1, u"2024-01-07"_s, {{u"datalanc"_s, u"2024-01-07 00:00:00"_s}});
    m_c->insere(u"triagens"_s, {{u"numfaa"_s, u"A"_s},
                                {u"codunidade"_s, u"5"_s},
                                {u"peso"_s, u"72.5"_s},
                                {u"altura"_s, u"1.68"_s}});
    const auto motivo = [&](const QString &numFaa, const QString &unidade, int codigo) {
        m_c->insere(u"faamotvisitas"_s, {{u"numfaa"_s, numFaa},
                                         {u"codunidade"_s, unidade},
                                         {u"codmotivo"_s, QString::number(codigo)}});
    };
    motivo(u"A"_s, u"5"_s, 1);
    motivo(u"A"_s, u"5"_s, 2);
    // X is selected but dropped by the card filter, so neither it nor its reasons may use up a
    // number.
    motivo(u"X"_s, u"5"_s, 8);
    motivo(u"A"_s, u"6"_s, 9); // the same number at another unit is another visit
    motivo(u"A"_s, u"5"_s, 3);
    motivo(u"X"_s, u"5"_s, 8);
    motivo(u"B"_s, u"5"_s, 4);
    motivo(u"B"_s, u"5"_s, 5);

    OpcoesExportacao o;
    o.CartaoSus7 = true;
    QCOMPARE(m_c->exporta(o), u"ok"_s);

    QCOMPARE(m_c->linhasModelo(u"faa"_s),
             (QStringList{u"1|'5'|'A'|1|'VISITA'|'2024/01/05'|'10:20:00'|'dor'|'Domiciliar'|10|"
                          u"'Sim'|'Realizada'|72.5|1.68|'AGENTE'|'05/01/2024 10:30:00'|'g1'|''|"
                          u"NULL"_s,
                          u"2|'5'|'B'|1|'VISITA'|'2024/01/07'|NULL|''|''|NULL|''|''|NULL|NULL|"
                          u"''|'07/01/2024'|''|''|NULL"_s}));
    // The first column runs on across visits, the second is the Lancamento of the owning faa row.
    // B's reasons therefore point to 2, although B was the third visit selected.
    QCOMPARE(m_c->linhasModelo(u"FaaMotVisitas"_s),
             (QStringList{u"1|1|'5'|'A'|1"_s, u"2|1|'5'|'A'|2"_s, u"3|1|'5'|'A'|3"_s,
                          u"4|2|'5'|'B'|4"_s, u"5|2|'5'|'B'|5"_s}));
    // Gauge and window per exported visit, by its number among the three selected.
    QCOMPARE(m_c->painel.gauge1Maximos.mid(0, 2), (QList<qint64>{2, 3}));
    const QStringList sequencia = m_c->sequencia;
    // Starts three entries past Ana's insertion, so that an "=1" recorded before that point is not
    // taken for the first visit's.
    const qsizetype inicio =
        sequencia.indexOf(u"=1"_s, sequencia.indexOf(u"insere pessoa 1 - Ana"_s) + 3);
    // A takes six entries and B five. The gauge goes from 1 to 3 because X is counted there,
    // though nothing is inserted for it.
    QCOMPARE(
        sequencia.mid(inicio, 11),
        (QStringList{u"=1"_s, u"*"_s, u"insere faa A"_s, u"insere faamotvisitas A"_s,
                     u"insere faamotvisitas A"_s, u"insere faamotvisitas A"_s, u"=3"_s, u"*"_s,
                     u"insere faa B"_s, u"insere faamotvisitas B"_s, u"insere faamotvisitas B"_s}));
}

QTEST_GUILESS_MAIN(TstVisitas)
#include "tst_visitas.moc"
