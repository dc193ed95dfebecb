/*
 * Runs the whole export against a fixture scenario and checks which people reach the mobile model,
 * in which order and with which column values. Each test gets a fresh scenario, inserts people and
 * their related rows, calls exporta with a set of options and compares what comes out. Results are
 * read from the returned text, from the recorded panel (log, messages, gauge) and from the tables
 * of the mobile model. The source rows have to be in place before exporta runs, since it is the
 * call that fills the model. One test also reads the file on the FTP server and the run history,
 * to show that a stopped run leaves the previous upload alone.
 */
#include "base/Texto.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/ServidorFtp.h"
#include "historico/Historico.h"

#include <memory>

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

using Valores = CenarioExportacao::Valores;

namespace {

// Turns a string of letters into option flags, so a data row can carry its options as short text.
// Letter order does not matter, and a letter that is absent leaves its flag false: "78B" sets
// CartaoSus7, CartaoSus8 and CartaoSusBranco, while an empty string clears all six. The match is
// case sensitive.
OpcoesExportacao opcoes(const QString &marcas)
{
    OpcoesExportacao o;
    o.IncluirTodasAreas = marcas.contains(u'A');
    o.IncluirTodasMicro = marcas.contains(u'M');
    o.CartaoSusTodos = marcas.contains(u'T');
    o.CartaoSus7 = marcas.contains(u'7');
    o.CartaoSus8 = marcas.contains(u'8');
    o.CartaoSusBranco = marcas.contains(u'B');
    return o;
}

// Recovers the exported codes from the panel's log, in the order they were logged, so comparing
// this list checks the order of export as well as the choice of people. Repeated codes are kept,
// and a person exported twice would show up.
QStringList exportadas(const PainelGravado &painel)
{
    QStringList codigos;
    for (const QString &linha : painel.log) {
        // The third space-separated field is the code: "insere pessoa 2 - Alice" gives "2". Spaces
        // inside the name come later and do no harm.
        if (linha.startsWith(u"insere pessoa "))
            codigos << linha.section(u' ', 2, 2);
    }
    return codigos;
}

} // namespace

// The people and household steps of the export: which people the select and the card
// filter let through, in which order, and every column of the five tables they fill.
class TstPessoas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every data row, not just once per test function, so no
    // row sees what another one inserted.
    void init();
    void cleanup();

    void selecao_data();
    void selecao();
    void filtroDoCartao_data();
    void filtroDoCartao();
    void ninguemPeloCartao_data();
    void ninguemPeloCartao();
    void todasAsColunas();
    void regrasDasColunas_data();
    void regrasDasColunas();
    void condicoesDeSaudeSoComLinhaNoQuelo();
    void domiciliosDosResponsaveisExportados();

private:
    // Owned here and rebuilt for each row; it is null outside the span from init to cleanup.
    std::unique_ptr<CenarioExportacao> m_c;
};

// A new scenario per row is what lets the tests reuse codes 1, 2, 3 and so on without key clashes.
void TstPessoas::init()
{
    m_c = std::make_unique<CenarioExportacao>();
    m_c->municipio();
}

// Runs after a failed row too, so the scenario is destroyed before the next init builds another.
void TstPessoas::cleanup()
{
    m_c.reset();
}

// Each row gives the agent's own area and micro-area, the option letters and the codes expected in
// name order. A person takes area 1 and micro-area 2 unless the test overrides them, which is why
// the plain "1", "2" row finds Carla alone.
void TstPessoas::selecao_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("micro");
    QTest::addColumn<QString>("marcas"); // A every area, M every micro-area
    QTest::addColumn<QStringList>("esperadas");

    // People in name order: Alice 2, Bruno 3, Carla 1, Fabio 6, Gil 7, Hugo 8.
    QTest::newRow("área e microárea do agente")
        << u"1"_s << u"2"_s << QString() << QStringList{u"1"_s};
    QTest::newRow("todas as microáreas")
        << u"1"_s << u"2"_s << u"M"_s << QStringList{u"2"_s, u"1"_s, u"8"_s};
    // Dropping the area condition also brings in Gil, whose area is null. Alice (micro-area 3) and
    // Hugo (null micro-area) are still held back by the micro-area condition.
    QTest::newRow("todas as áreas")
        << u"1"_s << u"2"_s << u"A"_s << QStringList{u"3"_s, u"1"_s, u"6"_s, u"7"_s};
    QTest::newRow("todas as áreas e microáreas")
        << u"1"_s << u"2"_s << u"AM"_s
        << QStringList{u"2"_s, u"3"_s, u"1"_s, u"6"_s, u"7"_s, u"8"_s};
    // An empty micro-area on the agent removes that condition altogether, as the M option does:
    // Alice with 3 and Hugo with null both come in beside Carla.
    QTest::newRow("microárea vazia: sem condição de microárea")
        << u"1"_s << QString() << QString() << QStringList{u"2"_s, u"1"_s, u"8"_s};
    QTest::newRow("microárea 0: sem condição de microárea")
        << u"1"_s << u"0"_s << QString() << QStringList{u"2"_s, u"1"_s, u"8"_s};
    // Area does not behave like micro-area here: "0" still filters, and it is matched against the
    // empty string. Fabio, stored with an empty area, is found; Gil, with a null one, is not.
    QTest::newRow("área 0: só quem tem a área vazia")
        << u"0"_s << u"2"_s << QString() << QStringList{u"6"_s};
    QTest::newRow("área vazia: só quem tem a área vazia")
        << QString() << u"2"_s << QString() << QStringList{u"6"_s};
    QTest::newRow("área 0 com todas as áreas")
        << u"0"_s << u"2"_s << u"A"_s << QStringList{u"3"_s, u"1"_s, u"6"_s, u"7"_s};
}

// Checks the selection by territory alone, with the card filter wide open.
void TstPessoas::selecao()
{
    QFETCH(QString, area);
    QFETCH(QString, micro);
    QFETCH(QString, marcas);
    QFETCH(QStringList, esperadas);

    // A null QString from the data row is written as an empty SQL string, so the "empty" rows test
    // an agent whose field holds '' and not NULL.
    m_c->executa(u"update profissionais set area = %1, microarea = %2"_s.arg(
        area.isNull() ? u"''"_s : u'\'' + area + u'\'',
        micro.isNull() ? u"''"_s : u'\'' + micro + u'\''));
    // Codes are deliberately out of step with the names: Carla is 1 and Alice is 2. An export
    // ordered by code or by insertion would fail the comparison.
    m_c->pessoa(1, u"Carla"_s);
    m_c->pessoa(2, u"Alice"_s, {{u"microarea"_s, u"3"_s}});
    m_c->pessoa(3, u"Bruno"_s, {{u"area"_s, u"2"_s}});
    // Dora, registered with the type Familia, and Eva, who has a deactivation date, appear in no
    // expected list, whatever the options.
    m_c->pessoa(4, u"Dora"_s, {{u"tipocadastro"_s, u"Familia"_s}});
    m_c->pessoa(5, u"Eva"_s, {{u"datadesativado"_s, u"2023-05-01"_s}});
    // Fabio and Gil differ by an empty string against a null, and the area "0" rows depend on that
    // difference.
    m_c->pessoa(6, u"Fabio"_s, {{u"area"_s, u""_s}});
    m_c->pessoa(7, u"Gil"_s, {{u"area"_s, QString()}});
    m_c->pessoa(8, u"Hugo"_s, {{u"microarea"_s, QString()}});

    // T is added to every row so that the cards cannot remove anybody and a mismatch points at the
    // territory conditions.
    QCOMPARE(m_c->exporta(opcoes(marcas + u'T')), u"ok"_s);
    QCOMPARE(exportadas(m_c->painel), esperadas);
    // The log only tells what was announced. Counting the rows in the model catches a person
    // logged but not written, or written without a log line.
    QCOMPARE(m_c->valoresModelo(u"select count(*) from pessoas"_s).first(),
             QString::number(esperadas.size()));
}

void TstPessoas::filtroDoCartao_data()
{
    QTest::addColumn<QString>("marcas");
    QTest::addColumn<QStringList>("esperadas");
    QTest::newRow("todos") << u"T"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s,
                                                    u"5"_s, u"6"_s, u"7"_s, u"8"_s};
    // Person 8 has the card "7123": the first digit is enough for the 7 option, whatever the
    // length.
    QTest::newRow("7") << u"7"_s << QStringList{u"1"_s, u"8"_s};
    QTest::newRow("8") << u"8"_s << QStringList{u"2"_s};
    // Blank covers more than an empty card: 3 is empty, 4 null, 5 all zeros, 6 has 14 digits and 8
    // has four. Person 8 therefore matches both the 7 option and this one.
    QTest::newRow("em branco") << u"B"_s << QStringList{u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"8"_s};
    // With the options combined person 8 qualifies twice but is expected once.
    QTest::newRow("7, 8 e em branco")
        << u"78B"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"8"_s};
}

// Follows the filter through to three model tables and to the order of panel events. People are
// named P1 to P8, so name order and code order coincide and the lists can be written by code.
void TstPessoas::filtroDoCartao()
{
    QFETCH(QString, marcas);
    QFETCH(QStringList, esperadas);

    const QStringList cartoes{
        u"700000000000001"_s, u"800000000000002"_s, u""_s,    QString(), u"000000000000000"_s,
        u"12345678901234"_s,  u"123456789012345"_s, u"7123"_s};
    for (int i = 0; i < cartoes.size(); ++i)
        m_c->pessoa(i + 1, u"P%1"_s.arg(i + 1), {{u"cartaosus"_s, cartoes.at(i)}});

    QCOMPARE(m_c->exporta(opcoes(marcas)), u"ok"_s);
    // A run that leaves some people out by card is still normal and shows no message, as long as
    // somebody gets through.
    QVERIFY(m_c->painel.mensagens.isEmpty());
    QCOMPARE(exportadas(m_c->painel), esperadas);
    // The three tables must hold exactly the same people; a filter applied to just one of them
    // would leave rows without a person.
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoas order by codigo"_s), esperadas);
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoasSitRua order by codigo"_s), esperadas);
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoasSocioDem order by codigo"_s),
             esperadas);
    // The gauge counts every selected row; each exported one sets it to its own number,
    // and the window is answered once per exported person.
    QCOMPARE(m_c->painel.gauge1Maximos.first(), 8);
    // Three events are expected per exported person, for example "insere pessoa 3 - P3", "=3" and
    // "*". The gauge value equals the code because the rows are selected as P1 to P8, so with
    // option 8 alone the first gauge event is "=2", not "=1".
    QStringList sequencia;
    for (const QString &c : esperadas)
        sequencia << u"insere pessoa %1 - P%1"_s.arg(c) << u'=' + c << u"*"_s;
    QCOMPARE(m_c->sequencia.mid(0, sequencia.size()), sequencia);
    // Guards against extra people after the expected ones. value() returns an empty string past
    // the end of the list, so a sequence that stops there passes without an index error.
    QVERIFY(!m_c->sequencia.value(sequencia.size()).startsWith(u"insere pessoa"));
}

// Two causes give two texts: no card option marked at all, and options marked that nobody
// satisfies. The "2 no cadastro" in both is the number of people the test inserts.
void TstPessoas::ninguemPeloCartao_data()
{
    QTest::addColumn<QString>("marcas");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("nenhuma opção")
        << QString()
        << u"Atenção! Nenhuma opção de cartão SUS está marcada nas opções de exportação: nenhuma "
           u"pessoa da área e microárea do profissional (2 no cadastro) seria enviada ao tablet. "
           u"Marque ao menos uma opção de cartão SUS e transfira de novo. "_s;
    // Neither person fits option 8: one card starts with 7 and the other is null.
    QTest::newRow("ninguém com cartão 8")
        << u"8"_s
        << u"Atenção! Nenhuma pessoa da área e microárea do profissional (2 no cadastro) passa "
           u"pelas opções de cartão SUS marcadas, e o tablet ficaria sem ninguém. Confira as "
           u"opções de cartão SUS. "_s;
}

// People in the territory but nobody let through: the tablet would be given an empty
// territory, so the run stops before the upload and the agent's file on the server stays.
void TstPessoas::ninguemPeloCartao()
{
    QFETCH(QString, marcas);
    QFETCH(QString, motivo);
    m_c->pessoa(1, u"P1"_s, {{u"cartaosus"_s, u"700000000000001"_s}});
    m_c->pessoa(2, u"P2"_s, {{u"cartaosus"_s, QString()}});
    m_c->visita(u"11"_s, 1, u"2024-01-10"_s);
    // A successful run comes first so that there is a file on the server for the second run to
    // leave untouched.
    QCOMPARE(m_c->exporta(), u"ok"_s);
    const QString noServidor =
        m_c->servidor().caminho(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns));
    // Opens the file anew on each call, so it sees what is on disk at that moment. A file that
    // cannot be opened yields an empty array.
    const auto conteudo = [&] {
        QFile f(noServidor);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray anterior = conteudo();
    // Without this check a file missing both before and after would compare equal, and the test
    // would prove nothing.
    QVERIFY(!anterior.isEmpty());
    // Cleared so that the count of one below refers to the stopped run.
    m_c->painel.mensagens.clear();

    const QString texto =
        motivo + u"O arquivo do ACS no servidor não foi trocado. Processo cancelado!"_s;
    QCOMPARE(m_c->exporta(opcoes(marcas)), texto);
    QCOMPARE(m_c->painel.mensagens.size(), 1);
    QCOMPARE(m_c->painel.mensagens.first().texto, texto);
    // The comparison is byte for byte, so even an upload of equivalent but rebuilt content would
    // be noticed if its bytes differed.
    QCOMPARE(conteudo(), anterior);

    // The history tells the two runs apart: what the first sent, and the stop.
    Historico h(m_c->ambiente().configuracao());
    h.abre(Historico::Modo::Leitura);
    const QList<Execucao> envios = h.execucoes(CenarioExportacao::Cns);
    QCOMPARE(envios.size(), 2);
    // Executions come newest first: index 0 is the stopped run and index 1 the earlier successful
    // one.
    QCOMPARE(envios.at(0).situacao, SituacaoExecucao::Parada);
    QCOMPARE(envios.at(0).texto, m_c->painel.mensagens.first().texto);
    QCOMPARE(envios.at(1).situacao, SituacaoExecucao::Ok);
    QCOMPARE(envios.at(1).contagens.pessoasEnviadas, 2);
    QCOMPARE(envios.at(1).contagens.visitasEnviadas, 1);
}

// Gives one person a value in nearly every source column and compares whole model rows, written as
// SQL literals joined by bars. Quotes mark text, bare digits mark numbers and NULL stays distinct
// from ''.
void TstPessoas::todasAsColunas()
{
    // Lookup rows the person points to by code. Schooling 2 becomes 'Ensino Médio' and country 010
    // becomes 'Brasil', while the neighbourhood stays as its code '3' in pessoas.
    m_c->insere(u"bairros"_s, {{u"codigo"_s, u"3"_s}, {u"nome"_s, u"Centro"_s}});
    m_c->insere(u"paises"_s, {{u"codigo"_s, u"010"_s}, {u"nome"_s, u"Brasil"_s}});
    m_c->insere(u"grausinstrucao"_s, {{u"codigo"_s, u"2"_s}, {u"descricao"_s, u"Ensino Médio"_s}});
    // Deficiency 5 leads to e-SUS code 13, which sets the visual flag; codes 12, 14, 15 and 16 are
    // covered by regrasDasColunas.
    m_c->insere(u"deficiencias"_s, {{u"codigo"_s, u"5"_s}, {u"codigoesus"_s, u"13"_s}});
    m_c->pessoa(1, u"José da Silva"_s,
                {{u"codbairro"_s, u"3"_s},
                 {u"cepresidencia"_s, u"01310100"_s},
                 {u"endereco"_s, u"Av. Brasil"_s},
                 {u"endnum"_s, u"10"_s},
                 {u"familia"_s, u"4"_s},
                 {u"sexo"_s, u"feminino"_s},
                 {u"codtitular"_s, u"1"_s},
                 {u"cpf"_s, u"12345678900"_s},
                 {u"identidade"_s, u"1234567890123456"_s},
                 {u"nomemae"_s, u"Maria"_s},
                 {u"nomepai"_s, u"João"_s},
                 {u"fone"_s, u"1199999"_s},
                 {u"nis"_s, u"123"_s},
                 {u"nacionalidade"_s, u"010"_s},
                 {u"naturalidade"_s, u"Campinas"_s},
                 {u"ufnaturalidade"_s, u"SP"_s},
                 {u"dtnascimento"_s, u"1980-03-05"_s},
                 {u"cepmunicnasc"_s, u"13000000"_s},
                 {u"parentesco"_s, u"Titular"_s},
                 {u"grauinstrucao"_s, u"2"_s},
                 {u"coddeficiencia"_s, u"5"_s},
                 {u"gpsinsert"_s, u"-23.5,-46.6"_s},
                 {u"gpsupdate"_s, u""_s}});
    m_c->insere(u"pessoasgeral"_s, {{u"codigo"_s, u"1"_s},
                                    {u"raca"_s, u"03"_s},
                                    {u"profissao"_s, u"Pedreiro"_s},
                                    {u"frequentaescola"_s, u"S"_s},
                                    {u"coddeficiencia"_s, u"5"_s},
                                    {u"email"_s, u"jose@exemplo"_s}});
    m_c->insere(u"pessoascondsaude"_s, {{u"codigo"_s, u"1"_s},
                                        {u"gestante"_s, u"Não"_s},
                                        {u"hipertenso"_s, u"Sim"_s},
                                        {u"condicoessaude3"_s, u"obs"_s}});

    QCOMPARE(m_c->exporta(), u"ok"_s);

    // Several values are derived: the 16-digit identidade is cut to 14, 1980-03-05 becomes
    // 1980/03/05, "Av. Brasil" yields the type 'AV.', race 03 becomes 'Parda', and codtitular 1
    // makes the person their own holder, hence the same card again and 'Sim'.
    QCOMPARE(m_c->linhasModelo(u"pessoas"_s),
             QStringList{u"1|1|2|4|'01310100'|'3'|'AV.'|'Av. Brasil'|'10'|'700000000000001'|"
                         u"'José da Silva'|'%1'|'1199999'|'12345678900'|'12345678901234'|"
                         u"'1980/03/05'|'Feminino'|700000000000001|'Sim'|'Parda'|'123'|'Maria'|"
                         u"'João'|'Brasileira'|'Brasil'|'Campinas'|'13000000'|'SP'|"
                         u"'jose@exemplo'|'-23.5,-46.6'|''|NULL|NULL|NULL|NULL"_s.arg(
                             NormalizaTexto(u"José da Silva"_s))});
    QCOMPARE(m_c->linhasModelo(u"pessoasSocioDem"_s),
             QStringList{u"1|'Titular'|'Pedreiro'|'Ensino Médio'|'Sim'|'Sim'|'Não'|'Sim'|'Não'|"
                         u"'Não'|'Não'"_s});
    // Condition columns without a value must arrive as empty strings, not NULL. The list leaves
    // out the leading code, so index 0 is the first column after it.
    QStringList condicoes(37, u"''"_s);
    condicoes[0] = u"'Não'"_s;  // GESTANTE
    condicoes[6] = u"'Sim'"_s;  // HIPERTENSO
    condicoes[36] = u"'obs'"_s; // CONDICOESSAUDE3
    QCOMPARE(m_c->linhasModelo(u"pessoasCondSaude"_s), QStringList{u"1|"_s + condicoes.join(u'|')});
    QCOMPARE(m_c->linhasModelo(u"pessoasSitRua"_s), QStringList{u"1"_s});
    // The log shows the name as registered, while the model also stores its normalized form.
    QCOMPARE(m_c->painel.log.first(), u"insere pessoa 1 - José da Silva"_s);
}

// Each row isolates one rule: values for the holder (person 1), for the person under test (person
// 2) and for that person's general record, then an SQL expression over the model and the text it
// must give.
void TstPessoas::regrasDasColunas_data()
{
    QTest::addColumn<Valores>("titular");
    QTest::addColumn<Valores>("pessoa");
    QTest::addColumn<Valores>("geral");
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<QString>("esperado");

    const Valores nada;
    // Card and flag are read together because they must agree: whoever is not a dependant carries
    // their own card and 'Sim'.
    const QString responsavel = u"p.CartaoSusResponsavel || '/' || p.EhResponsavel"_s;
    const QString deficiencia =
        u"s.TemDeficiencia || s.DeficienciaAuditiva || s.DeficienciaVisual || "
        u"s.DeficienciaIntelectual || s.DeficienciaFisica || s.DeficienciaOutra"_s;
    QTest::newRow("sem nascimento")
        << nada << nada << nada << u"p.DtNascimentoT"_s << u"1899/12/30"_s;
    QTest::newRow("sexo vazio") << nada << nada << nada << u"p.Sexo"_s << u"Masculino"_s;
    QTest::newRow("sexo FEMININO")
        << nada << Valores{{u"sexo"_s, u"FEMININO"_s}} << nada << u"p.Sexo"_s << u"Feminino"_s;
    // quote() turns NULL into visible text, so a null column cannot be mistaken for an empty one.
    // No country row is inserted here; the code 010 alone gives 'Brasileira'.
    QTest::newRow("nacionalidade 010") << nada << Valores{{u"nacionalidade"_s, u"010"_s}} << nada
                                       << u"quote(p.Nacionalidade)"_s << u"'Brasileira'"_s;
    // The code is compared as text, so "10" is not taken for "010".
    QTest::newRow("nacionalidade 10 fica de fora")
        << nada << Valores{{u"nacionalidade"_s, u"10"_s}} << nada << u"quote(p.Nacionalidade)"_s
        << u"NULL"_s;
    QTest::newRow("nacionalidade 045 fica de fora")
        << nada << Valores{{u"nacionalidade"_s, u"045"_s}} << nada << u"quote(p.Nacionalidade)"_s
        << u"NULL"_s;
    QTest::newRow("titular com cartão, outra pessoa")
        << nada << Valores{{u"codtitular"_s, u"1"_s}} << nada << responsavel
        << u"700000000000001/Não"_s;
    QTest::newRow("titular de si mesmo") << nada << Valores{{u"codtitular"_s, u"2"_s}} << nada
                                         << responsavel << u"700000000000002/Sim"_s;
    // A holder without a card cannot be referred to, so the person falls back to their own card
    // and counts as responsible.
    QTest::newRow("titular sem cartão")
        << Valores{{u"cartaosus"_s, u""_s}} << Valores{{u"codtitular"_s, u"1"_s}} << nada
        << responsavel << u"700000000000002/Sim"_s;
    QTest::newRow("sem titular") << nada << nada << nada << responsavel << u"700000000000002/Sim"_s;
    QTest::newRow("raça 01") << nada << nada << Valores{{u"raca"_s, u"01"_s}} << u"p.CorRaca"_s
                             << u"Branca"_s;
    QTest::newRow("raça 06") << nada << nada << Valores{{u"raca"_s, u"06"_s}} << u"p.CorRaca"_s
                             << u"Sem Informação"_s;
    // An empty geral means no general record exists. In SQL a NULL operand makes the whole
    // concatenation NULL, so this result also shows that the occupation is '' and not NULL.
    QTest::newRow("sem dados gerais")
        << nada << nada << nada << u"p.CorRaca || '/' || s.Ocupacao || '/' || s.FrequentaEscola"_s
        << u"Sem Informação//Não"_s;
    QTest::newRow("frequenta escola Sim não é S")
        << nada << nada << Valores{{u"frequentaescola"_s, u"Sim"_s}} << u"s.FrequentaEscola"_s
        << u"Não"_s;
    QTest::newRow("deficiência 12")
        << nada << Valores{{u"coddeficiencia"_s, u"12"_s}}
        << Valores{{u"coddeficiencia"_s, u"12"_s}} << deficiencia << u"SimSimNãoNãoNãoNão"_s;
    QTest::newRow("deficiência 14")
        << nada << Valores{{u"coddeficiencia"_s, u"14"_s}}
        << Valores{{u"coddeficiencia"_s, u"14"_s}} << deficiencia << u"SimNãoNãoSimNãoNão"_s;
    QTest::newRow("deficiência 15")
        << nada << Valores{{u"coddeficiencia"_s, u"15"_s}}
        << Valores{{u"coddeficiencia"_s, u"15"_s}} << deficiencia << u"SimNãoNãoNãoSimNão"_s;
    QTest::newRow("deficiência 16")
        << nada << Valores{{u"coddeficiencia"_s, u"16"_s}}
        << Valores{{u"coddeficiencia"_s, u"16"_s}} << deficiencia << u"SimNãoNãoNãoNãoSim"_s;
    // Code 9 exists in the lookup but has no e-SUS code, and then even the general flag stays
    // 'Não'.
    QTest::newRow("deficiência sem código do e-SUS")
        << nada << Valores{{u"coddeficiencia"_s, u"9"_s}} << Valores{{u"coddeficiencia"_s, u"9"_s}}
        << deficiencia << u"NãoNãoNãoNãoNãoNão"_s;
    // The code the flag reads is the general record's; the e-SUS code comes through the
    // person's own record.
    QTest::newRow("deficiência só no cadastro da pessoa")
        << nada << Valores{{u"coddeficiencia"_s, u"12"_s}} << Valores{{u"raca"_s, u"01"_s}}
        << deficiencia << u"NãoSimNãoNãoNãoNão"_s;
    QTest::newRow("identidade curta") << nada << Valores{{u"identidade"_s, u"MG-12"_s}} << nada
                                      << u"p.identidade"_s << u"MG-12"_s;
    QTest::newRow("endereço vazio")
        << nada << Valores{{u"endereco"_s, QString()}} << nada
        << u"p.TipoLogradouro || '/' || quote(p.NomeLogradouro)"_s << u"RUA/''"_s;
    // Missing values are not treated alike: a null family stays NULL, whereas the null address in
    // the row before becomes ''.
    QTest::newRow("área como número, família vazia nula")
        << nada << Valores{{u"familia"_s, QString()}} << nada
        << u"typeof(p.Area) || '/' || quote(p.Area) || '/' || quote(p.Familia)"_s
        << u"integer/1/NULL"_s;
}

void TstPessoas::regrasDasColunas()
{
    QFETCH(Valores, titular);
    QFETCH(Valores, pessoa);
    QFETCH(Valores, geral);
    QFETCH(QString, expressao);
    QFETCH(QString, esperado);

    // Codes 12, 14, 15 and 16 map to themselves, which keeps the data rows readable.
    m_c->insere(u"deficiencias"_s, {{u"codigo"_s, u"12"_s}, {u"codigoesus"_s, u"12"_s}});
    m_c->insere(u"deficiencias"_s, {{u"codigo"_s, u"14"_s}, {u"codigoesus"_s, u"14"_s}});
    m_c->insere(u"deficiencias"_s, {{u"codigo"_s, u"15"_s}, {u"codigoesus"_s, u"15"_s}});
    m_c->insere(u"deficiencias"_s, {{u"codigo"_s, u"16"_s}, {u"codigoesus"_s, u"16"_s}});
    m_c->insere(u"deficiencias"_s, {{u"codigo"_s, u"9"_s}});
    m_c->pessoa(1, u"Titular"_s, titular);
    m_c->pessoa(2, u"Pessoa"_s, pessoa);
    // The general record is skipped when the row gives nothing for it, so its absence is tested as
    // well as its contents.
    if (!geral.isEmpty()) {
        // The code is added here, tying the record to person 2, so data rows do not have to repeat
        // it.
        Valores g{{u"codigo"_s, u"2"_s}};
        g.append(geral);
        m_c->insere(u"pessoasgeral"_s, g);
    }
    QCOMPARE(m_c->exporta(), u"ok"_s);
    // The outer join keeps the person's row even if the second table had none, and a missing row
    // would then show as NULL instead of as no result.
    QCOMPARE(m_c->valorModelo(u"select %1 from pessoas p left outer join pessoasSocioDem s "
                              u"on s.codigo = p.codigo where p.codigo = 2"_s.arg(expressao)),
             esperado);
}

// A source row with no values still produces a model row of 37 empty strings, while a person
// without a source row gets none. The pessoasSitRua table does not depend on it and receives both.
void TstPessoas::condicoesDeSaudeSoComLinhaNoQuelo()
{
    m_c->pessoa(1, u"Com linha vazia"_s);
    m_c->pessoa(2, u"Sem linha"_s);
    m_c->insere(u"pessoascondsaude"_s, {{u"codigo"_s, u"1"_s}});
    QCOMPARE(m_c->exporta(), u"ok"_s);
    QCOMPARE(m_c->linhasModelo(u"pessoasCondSaude"_s),
             QStringList{u"1|"_s + QStringList(37, u"''"_s).join(u'|')});
    QCOMPARE(m_c->valoresModelo(u"select codigo from pessoasSitRua order by codigo"_s),
             (QStringList{u"1"_s, u"2"_s}));
}

// A household is exported when the person bearing its code is exported. Five people cover the
// cases: full record, bare record, no household row, holder filtered out, and dependant of that
// holder.
void TstPessoas::domiciliosDosResponsaveisExportados()
{
    m_c->insere(u"bairros"_s, {{u"codigo"_s, u"3"_s}, {u"nome"_s, u"Centro"_s}});
    m_c->pessoa(1, u"Bruno"_s,
                {{u"codbairro"_s, u"3"_s},
                 {u"cepresidencia"_s, u"01310100"_s},
                 {u"endereco"_s, u"Rua Nova"_s},
                 {u"endnum"_s, u"5"_s},
                 {u"stsemnumero"_s, u"N"_s},
                 {u"complementoendereco"_s, u"apto 1"_s},
                 {u"pontoreferencia"_s, u"praça"_s}});
    m_c->pessoa(2, u"Ana"_s);
    // Caio is exported but has no familias row, and no household is made up for him.
    m_c->pessoa(3, u"Caio"_s);
    m_c->pessoa(4, u"Davi"_s, {{u"cartaosus"_s, u"800000000000004"_s}});
    // Edu passes with his default card. Being exported does not pull in the household of his
    // holder, Davi.
    m_c->pessoa(5, u"Edu"_s, {{u"codtitular"_s, u"4"_s}});
    m_c->insere(u"familias"_s, {{u"codigo"_s, u"1"_s},
                                {u"quantosanimais"_s, u"2"_s},
                                {u"temgato"_s, u"Sim"_s},
                                {u"temcachorro"_s, u"Não"_s},
                                {u"tempassaro"_s, u"N"_s},
                                {u"temcriacao"_s, u""_s},
                                {u"casapropria"_s, u"Própria"_s},
                                {u"sedeterreno"_s, u"Urbana"_s},
                                {u"tipodomicilio"_s, u"Casa"_s},
                                {u"qtdpessoas"_s, u"3"_s},
                                {u"numpecas"_s, u"5"_s},
                                {u"propriterreno"_s, u"x"_s},
                                {u"logradourofrontal"_s, u"Pavimento"_s},
                                {u"luzeletrica"_s, u"Sim"_s},
                                {u"tipohabitacao"_s, u"Alvenaria"_s},
                                {u"abastecimentoagua"_s, u"Rede"_s},
                                {u"tratamentoagua"_s, u"Filtrada"_s},
                                {u"destinofezes"_s, u"Esgoto"_s},
                                {u"destinolixo"_s, u"Coletado"_s},
                                {u"gpsinsert"_s, u"g1"_s},
                                {u"gpsupdate"_s, u"g2"_s}});
    // A household with just its code: its text columns come out empty and the address type falls
    // back to 'RUA'.
    m_c->insere(u"familias"_s, {{u"codigo"_s, u"2"_s}});
    // Davi's household: he fails the card filter, so it stays behind with him.
    m_c->insere(u"familias"_s, {{u"codigo"_s, u"4"_s}});

    OpcoesExportacao o;
    o.CartaoSus7 = true;
    QCOMPARE(m_c->exporta(o), u"ok"_s);

    // The neighbourhood is written here by name, 'Centro', and the address comes from the person's
    // record, not from familias.
    QCOMPARE(m_c->linhasModelo(u"domicilios"_s),
             (QStringList{u"1|'1'|'2'|'01310100'|'Centro'|'RUA'|'Rua Nova'|'5'|'N'|'apto 1'|"
                          u"'praça'|'2'|'Sim'|'Não'|'N'|''|''|'Própria'|'Urbana'|'Casa'|'3'|'5'|"
                          u"'x'|'Pavimento'|'Sim'|'Alvenaria'|'Rede'|'Filtrada'|'Esgoto'|"
                          u"'Coletado'|'g1'|'g2'|NULL|NULL|NULL"_s,
                          u"2|'1'|'2'|''|''|'RUA'|''|''|''|''|''|''|''|''|''|''|''|''|''|''|''|"
                          u"''|''|''|''|''|''|''|''|''|''|''|NULL|NULL|NULL"_s}));
    // Name order is Ana, Bruno, Caio, Edu, which gives 2, 1, 3, 5; Davi is absent because of his
    // card.
    QCOMPARE(exportadas(m_c->painel), (QStringList{u"2"_s, u"1"_s, u"3"_s, u"5"_s}));
}

// Builds a main with QCoreApplication, so no display is needed. The moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstPessoas)
#include "tst_pessoas.moc"
