// The import of one agent's tablet work (new people, households and visits) against bare
// baselines measured in the same run: the same host rows inserted, from the same mobile
// rows, with statements prepared once and nothing else (no look-ups, no numbering, no
// write-back). The raw baseline goes straight on the engines' own APIs (Bruto.h), in one
// transaction; the layer baseline on the program's database layers, in one transaction too.
// With --por-visita, one more on the layers commits after each visit, as the import once did:
// with forced writes that commit alone costs many times the rest.
//
//   bench_importacao [--pessoas N] [--domicilios N] [--visitas N] [--repeticoes N]
//                    [--gravacao forcada|assincrona|ambas] [--por-visita]
//
// The import runs as the window runs it, through a loopback FTP server; the download is
// timed apart. The best time of each side is compared.

#include "Bruto.h"
#include "Saida.h"
#include "base/Erro.h"
#include "base/Regional.h"
#include "context/DM.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"
#include "fixtures/BancoHostTeste.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "mobile/CondicoesSaude.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

namespace {

// Sizes of the generated workload and the options of the run. executa() overwrites the defaults
// from the command line and keeps the rules the generator needs: at least one person and one
// repetition, and no more households than people. Households and visits may be zero.
struct Tamanho
{
    int pessoas = 2000;
    int domicilios = 700;
    int visitas = 5000;
    int repeticoes = 2;
    // Forced writes of the host database: on (as created), off, or both one after the other.
    QList<bool> gravacoes{true, false};
    // Also the layer baseline committing after each visit.
    bool porVisita = false;
};

// Gives person i a distinct 15-digit card number: "898" and i padded with zeros to 12 digits, so 7
// becomes 898000000000007. It holds digits only, which lets geraTablet() turn it into a 64-bit
// number for the dependants' link to their head.
QString cartao(int i)
{
    return u"898%1"_s.arg(i, 12, 10, QChar(u'0'));
}

QString posicao(int i)
{
    return u"-23.%1 -46.%2"_s.arg(500000 + i).arg(600000 + i);
}

// The agent's tablet file: N new people (every other one with health conditions, those past
// the household heads as their dependants), a household for each of the first people, and
// visits spread over the people, one per person and day, with up to two reasons.
void geraTablet(const QString &caminho, const Tamanho &t)
{
    ModeloMobileTeste::criaVersao(caminho, VersaoAtualBancoMobile);
    TrabalhoTablet tablet(caminho);
    const QDate inicio(2024, 1, 1);
    // People are created in one pass numbered from 1, and the households and visits below refer to
    // them by that same number. The baselines depend on it: they count host codes from 0 as they
    // read the people, and later find a person again as the tablet code minus one.
    for (int i = 1; i <= t.pessoas; ++i) {
        // DataLanc must not be empty, because the baselines select people with DataLanc <> ''.
        // Birth dates go back from the start date by 365 days plus i modulo 30000: person 1 is 366
        // days before 2024-01-01, which is 2022-12-31.
        TrabalhoTablet::Valores p{
            {u"cartaosus"_s, cartao(i)},
            {u"nome"_s, u"PESSOA NÚMERO %1 DA SILVA"_s.arg(i)},
            {u"DtNascimentoT"_s, TrabalhoTablet::data(inicio.addDays(-(i % 30000) - 365))},
            {u"DataLanc"_s, u"2024/03/05"_s},
            {u"Area"_s, 1},
            {u"MicroArea"_s, i % 5 + 1},
            {u"fone"_s, u"(11) 5555-%1"_s.arg(i % 10000, 4, 10, QChar(u'0'))},
            {u"Sexo"_s, i % 2 ? u"Feminino"_s : u"Masculino"_s},
            {u"CorRaca"_s, u"Parda"_s},
            {u"Nacionalidade"_s, u"Brasileira"_s},
            {u"MunicipioNascimento"_s, u"São Paulo"_s},
            {u"UfNascimento"_s, u"SP"_s},
            {u"Mae"_s, u"MÃE %1"_s.arg(i)},
            {u"gpsinsert"_s, posicao(i)},
            {u"gpsupdate"_s, posicao(i + 1)},
            {u"FrequentaEscola"_s, u"Não"_s},
            {u"CursoEscolar"_s, u"Grau 2"_s},
        };
        // Dependants are dealt out to the heads in turn through the head's card number. With 700
        // households, person 701 gets the card of head 1 and person 2000 the card of head 600
        // (1999 % 700 + 1). The test for zero households also keeps the modulo from dividing by
        // zero.
        if (t.domicilios > 0 && i > t.domicilios)
            p.insert(u"CartaoSusResponsavel"_s, cartao((i - 1) % t.domicilios + 1).toLongLong());
        const int codigo = tablet.pessoa(p);
        // Only odd-numbered people get a health conditions row, 1000 of the default 2000, so the
        // readers have to cope with people that have none. The row answers every column of
        // ColunasCondicoesSaude.
        if (i % 2) {
            TrabalhoTablet::Valores c;
            for (const QString &coluna : ColunasCondicoesSaude)
                c.insert(coluna, u"Não"_s);
            tablet.condicoesSaude(codigo, c);
        }
    }
    // Household i takes the number of person i, its head. The baselines read households with an
    // inner join on the person's code, so one without a person would silently drop out; executa()
    // caps the number of households at the number of people for that.
    for (int i = 1; i <= t.domicilios; ++i)
        tablet.domicilio(i, {{u"DataLanc"_s, u"2024/03/05"_s},
                             {u"area"_s, u"1"_s},
                             {u"Microarea"_s, QString::number(i % 5 + 1)},
                             {u"cep"_s, u"01310100"_s},
                             {u"Numero"_s, QString::number(i)},
                             {u"bairro"_s, u"Bairro "_s + QChar(u'A' + i % 20)},
                             {u"Tipologradouro"_s, u"Rua"_s},
                             {u"Nomelogradouro"_s, u"das Flores %1"_s.arg(i % 50)},
                             {u"AnimaisNumero"_s, u"1"_s},
                             {u"TipoDomicilio"_s, u"Casa"_s},
                             {u"gpsinsert"_s, posicao(i)},
                             {u"gpsupdate"_s, posicao(i + 2)}});
    // Visits go round the people and move on one day after each full turn. With 2000 people and
    // 5000 visits, the first two days get 2000 visits each and the third gets 1000. Both the
    // modulo and the division need at least one person.
    for (int k = 0; k < t.visitas; ++k) {
        const int pessoa = k % t.pessoas + 1;
        // The number of reasons cycles through 0, 1 and 2 with k, and their codes start at 1:
        // visit 5 (5 % 3 = 2) gets reasons 1 and 2, visit 6 gets none. The default 5000 visits
        // produce 4999 reason rows.
        QList<int> motivos;
        for (int m = 0; m < k % 3; ++m)
            motivos << m + 1;
        // The weight is written as text with a decimal comma and the height as a number, so the
        // reading side meets both forms. base() has to turn the comma into a point before the host
        // can take the weight.
        tablet.visita(pessoa,
                      {{u"Data"_s, TrabalhoTablet::data(inicio.addDays(k / t.pessoas))},
                       {u"DataLanc"_s, TrabalhoTablet::data(inicio.addDays(k / t.pessoas))},
                       {u"CodProfissional"_s, ImportacaoTeste::CodProfissional().toInt()},
                       {u"Peso"_s, u"60,5"_s},
                       {u"Altura"_s, 1.6},
                       {u"Motivo"_s, u"Acompanhamento"_s},
                       {u"gpsinsert"_s, posicao(k)},
                       {u"gpsupdate"_s, posicao(k + 3)}},
                      motivos);
    }
}

// A host insert with a parameter per column, prepared once.
class Insercao
{
public:
    // Builds the statement from the column list with one parameter per position: columns codigo
    // and nome give "insert into T (codigo, nome) values (:p0, :p1)". Parameters are named by
    // position and not by column, so the values of each call must follow the order of this list.
    Insercao(HostDatabase &db, HostTransaction &tr, const QString &tabela,
             const QStringList &colunas)
        : m_q(&db, &tr), m_n(static_cast<int>(colunas.size()))
    {
        QStringList marcas;
        for (int i = 0; i < m_n; ++i)
            marcas << u":p%1"_s.arg(i);
        m_q.sql() << u"insert into %1 (%2) values (%3)"_s.arg(tabela, colunas.join(u", "_s),
                                                              marcas.join(u", "_s));
        m_q.prepare();
    }
    // Inserts one row. The list must hold at least one value for each column, in the constructor's
    // order. Every parameter is set or cleared on each call, so nothing of the previous row
    // remains in the prepared statement.
    void operator()(const QStringList &valores)
    {
        for (int i = 0; i < m_n; ++i) {
            Parametro &p = m_q.paramByName(u"p%1"_s.arg(i));
            // An empty text is written as null: it could not be converted to a date or a number,
            // and bruta() treats empty positions the same way through textoOuNulo.
            if (valores.at(i).isEmpty())
                p.clear();
            else
                p.setAsString(valores.at(i));
        }
        m_q.execSql();
    }

private:
    HostQuery m_q;
    // Number of columns, fixed at construction; it bounds the loop over the values of each call.
    int m_n;
};

// Turns the tablet's year-first date into day/month/year by fixed offsets: "2024/03/05" becomes
// "05/03/2024". The input must be a full ten-character date. An empty one would give "//", which
// is not empty and so would not become null in Insercao.
QString dmy(const QString &mobile)
{
    return mobile.mid(8, 2) + u'/' + mobile.mid(5, 2) + u'/' + mobile.left(4);
}

// Result of one timed run, of a baseline or of the import alike, so that the runs can be compared
// by time and by the rows they left.
struct Medida
{
    // Minus one means nothing measured yet; guarda() in executa() takes the first real result
    // because of it.
    qint64 ms = -1;
    // Filled by importa() only; the baselines read the tablet file directly and leave it at zero.
    qint64 downloadMs = 0;
    // One "table=count" entry per table, in the fixed order of conta(), so two runs can be
    // compared with a plain list comparison.
    QStringList contagem;
};

// The rows written, by table, for comparing the two sides.
QStringList conta(HostDatabase &db)
{
    // Counts in a transaction of its own, opened after the measured work was committed. Only the
    // number of rows is compared, not their contents, so this catches a side that skipped or
    // repeated work but not one that wrote different values.
    HostTransaction tr(&db);
    HostQuery q(&db, &tr);
    QStringList contagem;
    for (const QString &tabela : {u"pessoas"_s, u"pessoastransmissao"_s, u"pessoascondsaude"_s,
                                  u"familias"_s, u"familiastransmissao"_s, u"faa"_s, u"faaproced"_s,
                                  u"triagens"_s, u"faamotvisitas"_s, u"logs"_s, u"gps"_s}) {
        // The one query serves all the tables, so the previous result is closed and its text
        // cleared before the next statement is written.
        q.close();
        q.clearSql();
        q.sql() << u"select count(*) as n from "_s + tabela;
        q.open();
        contagem << tabela + u'=' + q.fieldByName(u"n"_s);
    }
    tr.commit();
    return contagem;
}

// How often the baseline commits.
enum class Confirmacao
{
    // Once, at the end.
    Uma,
    // As the import: after the people, after the households and after each visit.
    PorVisita
};

// Layer baseline: makes a new host database, copies the tablet's people, households and visits
// into it through prepared inserts, and returns the time and the row counts. The three parts must
// run in this order, since the household update and the visits refer to host people inserted by
// the first.
Medida base(const QString &tablet, bool forcada, Confirmacao confirmacao)
{
    // Does nothing for Confirmacao::Uma, which leaves a single commit at the end. For PorVisita it
    // commits but keeps the transaction usable, because the statements prepared on tr go on being
    // executed afterwards.
    const auto confirmaParcial = [&](HostTransaction &tr) {
        if (confirmacao == Confirmacao::PorVisita)
            tr.commitRetaining();
    };
    BancoHostTeste host;
    // Forced writes are a setting of the database file and are switched off before the connection
    // is opened. The file starts with them on, so the other case needs no call.
    if (!forcada)
        DefineGravacaoForcada(host.caminho(), false);
    HostDatabase db;
    db.setDatabaseName(host.caminho());
    db.setParam(u"user_name"_s, BancoHostTeste::usuario());
    db.open();
    HostTransaction tr(&db);
    MobileConnection mobile;
    mobile.setParam(u"Database"_s, tablet);
    mobile.open();
    // lista walks the main rows of each part; detalhe is opened again for each of them with its
    // own parameter, to read the rows that hang from it.
    MobileQuery lista(&mobile), detalhe(&mobile);

    const QString p = ImportacaoTeste::CodProfissional();
    // Taken once, so all log rows carry the same moment and formatting the date is not repeated
    // per record.
    const QString agora = dataHoraParaTexto(QDateTime::currentDateTime());
    QElapsedTimer relogio;
    // The clock starts with both databases open, so creating and connecting are left out, while
    // preparing the statements counts. bruta() starts its clock at the same stage; the two must
    // stay alike for the times to be comparable.
    relogio.start();

    // The order of this list fixes the order of the values passed in the loop below. A column
    // added or moved here has to be added or moved there too, and in bruta(), where the same
    // columns are filled by index.
    Insercao pessoa(
        db, tr, u"pessoas"_s,
        {u"codigo"_s,        u"cartaosus"_s,    u"nome"_s,           u"tipocadastro"_s,
         u"fone"_s,          u"area"_s,         u"microarea"_s,      u"dtatualizacao"_s,
         u"dtnascimento"_s,  u"sexo"_s,         u"raca"_s,           u"nomemae"_s,
         u"nacionalidade"_s, u"naturalidade"_s, u"ufnaturalidade"_s, u"profissionalresponsavel"_s,
         u"dtcadastro"_s,    u"gpsinsert"_s,    u"gpsupdate"_s,      u"frequentaescola"_s});
    Insercao transmissaoPessoa(db, tr, u"pessoastransmissao"_s,
                               {u"codigo"_s, u"transmitiresus"_s, u"profissionalresponsavel"_s});
    // The code comes first and the condition columns follow in the order of ColunasCondicoesSaude;
    // the loop that gathers the values goes through that same list, which keeps the two aligned.
    Insercao condSaude(db, tr, u"pessoascondsaude"_s,
                       QStringList{u"codigo"_s} + ColunasCondicoesSaude);
    Insercao log(db, tr, u"logs"_s,
                 {u"usuario"_s, u"datahora"_s, u"tabela"_s, u"situacao"_s, u"outrasinfo"_s});
    Insercao gps(db, tr, u"gps"_s,
                 {u"codprofissional"_s, u"codpessoa"_s, u"data"_s, u"tipo"_s, u"operacao"_s,
                  u"posicao"_s, u"posicao1"_s, u"posicao2"_s});
    // Writes two gps rows for each record, one for the position of its insertion and one for that
    // of its update.
    const auto posicoes = [&](const QString &tipo, const QString &codigo, const QString &data,
                              const QString &ins, const QString &upd) {
        // section() cuts at the blank: "-23.500001 -46.600001" stores the whole text in posicao,
        // "-23.500001" in posicao1 and "-46.600001" in posicao2. A missing part comes out empty
        // and is stored as null.
        gps({p, codigo, data, tipo, u"Inserção"_s, ins, ins.section(u' ', 0, 0),
             ins.section(u' ', 1, 1)});
        gps({p, codigo, data, tipo, u"Atualização"_s, upd, upd.section(u' ', 0, 0),
             upd.section(u' ', 1, 1)});
    };

    // The outer join keeps people that have no PessoasSocioDem row; an inner one would drop them
    // and the counts would no longer match the import's.
    lista.sql() << u"select p.*, psd.* from pessoas p left outer join PessoasSocioDem psd "
                   u"on psd.codigo = p.codigo where p.DataLanc <> ''"_s;
    detalhe.sql() << u"select * from pessoasCondSaude where codigo = :pcodigo"_s;
    lista.open();
    // Host codes are counted from 0 in the order the rows arrive, so tablet person 1 becomes host
    // person 0. The later parts do not look the code up but subtract one from the tablet's, which
    // agrees with this count as long as the people come in the order of their codes, without gaps.
    for (int codigo = 0; !lista.eof(); lista.next(), ++codigo) {
        const QString c = QString::number(codigo);
        const QString lanc = dmy(lista.fieldByName(u"DataLanc"_s));
        // Race, nationality, state and school attendance are written as constants although the
        // tablet row holds texts for them, so no look-up of codes enters the time. bruta() writes
        // the same constants. The entry date serves both dtatualizacao and dtcadastro.
        pessoa({c,
                lista.fieldByName(u"cartaosus"_s),
                lista.fieldByName(u"nome"_s),
                u"Pessoa"_s,
                lista.fieldByName(u"fone"_s),
                lista.fieldByName(u"Area"_s),
                lista.fieldByName(u"MicroArea"_s),
                lanc,
                dmy(lista.fieldByName(u"DtNascimentoT"_s)),
                lista.fieldByName(u"Sexo"_s),
                u"03"_s,
                lista.fieldByName(u"Mae"_s),
                u"010"_s,
                lista.fieldByName(u"MunicipioNascimento"_s),
                u"SP"_s,
                p,
                lanc,
                lista.fieldByName(u"gpsinsert"_s),
                lista.fieldByName(u"gpsupdate"_s),
                u"N"_s});
        log({TrabalhoTablet::usuario(), agora, u"Pessoas"_s, u"I"_s, c});
        transmissaoPessoa({c, u"Sim"_s, p});
        detalhe.paramByName(u"pcodigo"_s).setAsString(lista.fieldByName(u"codigo"_s));
        detalhe.open();
        // Half of the generated people have no conditions row. Without this test they would each
        // get a host row with nothing but the code, and the count of pessoascondsaude would differ
        // from the import's.
        if (!detalhe.isEmpty()) {
            QStringList v{c};
            for (const QString &coluna : ColunasCondicoesSaude)
                v << detalhe.fieldByName(coluna);
            condSaude(v);
        }
        posicoes(u"Cad. Pessoa"_s, c, lanc, lista.fieldByName(u"gpsinsert"_s),
                 lista.fieldByName(u"gpsupdate"_s));
    }

    confirmaParcial(tr);

    Insercao familia(db, tr, u"familias"_s,
                     {u"codigo"_s, u"quantosanimais"_s, u"tipodomicilio"_s, u"dtcadastro"_s,
                      u"gpsinsert"_s, u"gpsupdate"_s});
    Insercao transmissaoFamilia(db, tr, u"familiastransmissao"_s,
                                {u"codigo"_s, u"transmitiresus"_s, u"profissionalresponsavel"_s});
    // Writes the household's address on the head's own row and on any row that names the head in
    // codtitular. :pcodigo appears twice in the text but is set once by name; the positional form
    // in bruta() has to fill it twice.
    HostQuery endereco(&db, &tr);
    endereco.sql() << u"update pessoas set area = :a, microarea = :m, cepresidencia = :c, "
                      u"endnum = :n, endereco = :e, profissionalresponsavel = :p, "
                      u"dtcadastro = :d where codigo = :pcodigo or codtitular = :pcodigo"_s;
    endereco.prepare();
    // lista is reused for the households, so the people's result is closed and its text cleared
    // first. The same is done again before the visits, there for detalhe as well.
    lista.close();
    lista.clearSql();
    lista.sql() << u"select d.*, p.CartaoSus, p.nome from Domicilios d inner join pessoas p "
                   u"on p.Codigo = d.Codigo where d.DataLanc <> ''"_s;
    lista.open();
    for (; !lista.eof(); lista.next()) {
        // The household carries its head's tablet number, so subtracting one gives the host code
        // the head got in the first loop: household 1 belongs to host person 0.
        const QString c = QString::number(lista.fieldByName(u"codigo"_s).toInt() - 1);
        const QString lanc = dmy(lista.fieldByName(u"DataLanc"_s));
        familia({c, lista.fieldByName(u"AnimaisNumero"_s), lista.fieldByName(u"TipoDomicilio"_s),
                 lanc, lista.fieldByName(u"gpsinsert"_s), lista.fieldByName(u"gpsupdate"_s)});
        log({TrabalhoTablet::usuario(), agora, u"Domicilios"_s, u"I"_s, c});
        // These values go in as they come, without Insercao's change of empty texts to null. That
        // is enough here because the generator fills every one of these fields.
        endereco.paramByName(u"a"_s).setAsString(lista.fieldByName(u"area"_s));
        endereco.paramByName(u"m"_s).setAsString(lista.fieldByName(u"Microarea"_s));
        endereco.paramByName(u"c"_s).setAsString(lista.fieldByName(u"cep"_s));
        endereco.paramByName(u"n"_s).setAsString(lista.fieldByName(u"Numero"_s));
        endereco.paramByName(u"e"_s).setAsString(lista.fieldByName(u"Nomelogradouro"_s));
        endereco.paramByName(u"p"_s).setAsString(p);
        endereco.paramByName(u"d"_s).setAsString(lanc);
        endereco.paramByName(u"pcodigo"_s).setAsString(c);
        endereco.execSql();
        transmissaoFamilia({c, u"Sim"_s, p});
        posicoes(u"Cad. Domiciliar"_s, c, lanc, lista.fieldByName(u"gpsinsert"_s),
                 lista.fieldByName(u"gpsupdate"_s));
    }

    confirmaParcial(tr);

    Insercao faa(db, tr, u"faa"_s,
                 {u"codunidade"_s, u"numfaa"_s, u"codpessoa"_s, u"especieatend"_s, u"data"_s,
                  u"hora"_s, u"motivo"_s, u"codprofissional"_s, u"usuario"_s, u"datalanc"_s,
                  u"gpsinsert"_s, u"gpsupdate"_s});
    Insercao proced(db, tr, u"faaproced"_s,
                    {u"numfaa"_s, u"codunidade"_s, u"data"_s, u"codprofissional"_s,
                     u"codprocedunif"_s, u"quantidade"_s});
    Insercao triagem(
        db, tr, u"triagens"_s,
        {u"data"_s, u"peso"_s, u"altura"_s, u"codunidade"_s, u"numfaa"_s, u"codpessoa"_s});
    Insercao motivo(db, tr, u"faamotvisitas"_s, {u"codunidade"_s, u"numfaa"_s, u"codmotivo"_s});
    lista.close();
    lista.clearSql();
    // An empty numfaa marks a visit that has not been numbered by the host yet; the number is
    // given in the loop below.
    lista.sql() << u"select faa.*, p.cartaosus, p.nome from faa inner join pessoas p "
                   u"on p.codigo = faa.codpessoa where numfaa = ''"_s;
    detalhe.close();
    detalhe.clearSql();
    detalhe.sql() << u"select * from faaMotVisitas where LancFaa = :pLancFaa"_s;
    lista.open();
    for (int n = 1; !lista.eof(); lista.next(), ++n) {
        // Numbers the visits by plain counting after a fixed prefix, in place of the host's
        // numbering: the first is 20240300001. Five digits is the least width, so visit 100000
        // only makes the text longer and the numbers stay distinct.
        const QString numero = u"202403%1"_s.arg(n, 5, 10, QChar(u'0'));
        const QString pessoaHost = QString::number(lista.fieldByName(u"CodPessoa"_s).toInt() - 1);
        const QString data = dmy(lista.fieldByName(u"Data"_s));
        const QString unidade = lista.fieldByName(u"CodUnidade"_s);
        faa({unidade, numero, pessoaHost, lista.fieldByName(u"EspecieAtend"_s), data,
             lista.fieldByName(u"Hora"_s), lista.fieldByName(u"Motivo"_s),
             lista.fieldByName(u"CodProfissional"_s), lista.fieldByName(u"Usuario"_s),
             dmy(lista.fieldByName(u"DataLanc"_s)), lista.fieldByName(u"gpsinsert"_s),
             lista.fieldByName(u"gpsupdate"_s)});
        log({TrabalhoTablet::usuario(), agora, u"faa"_s, u"I"_s, pessoaHost});
        proced({numero, unidade, data, p, ImportacaoTeste::Procedimento(), u"1"_s});
        // The tablet's weight has a decimal comma, and the text sent to the host needs a point:
        // "60,5" goes as "60.5". The height was stored as a number and needs no change.
        triagem({data, lista.fieldByName(u"Peso"_s).replace(u',', u'.'),
                 lista.fieldByName(u"Altura"_s), unidade, numero, pessoaHost});
        // The reasons hang from the visit's Lancamento, the tablet's own key, and not from numfaa,
        // which is still empty in the tablet file. In the host they are tied to the visit by the
        // new number.
        detalhe.paramByName(u"pLancFaa"_s).setAsString(lista.fieldByName(u"Lancamento"_s));
        detalhe.open();
        for (; !detalhe.eof(); detalhe.next())
            motivo({detalhe.fieldByName(u"CodUnidade"_s), numero,
                    detalhe.fieldByName(u"CodMotivo"_s)});
        posicoes(u"Visita Domiciliar"_s, pessoaHost, dmy(lista.fieldByName(u"DataLanc"_s)),
                 lista.fieldByName(u"gpsinsert"_s), lista.fieldByName(u"gpsupdate"_s));
        // With PorVisita this means one commit for each visit, 5000 in the default run. lista and
        // detalhe read the tablet file, so a commit on the host does not disturb their cursors.
        confirmaParcial(tr);
    }
    // The final commit comes before the clock is read: with forced writes the wait for the disk is
    // part of what is compared. In the single-commit mode it carries the entire work.
    tr.commit();

    Medida m;
    // Read before conta(), so that counting the rows stays out of the time.
    m.ms = relogio.elapsed();
    m.contagem = conta(db);
    return m;
}

// A whole number as the text a host column of text receives.
class TextoDe
{
public:
    // The view returned points into m_b, so it holds only until the next call on the same object
    // and must be used before that. It has no terminating zero; its length comes from where
    // to_chars stopped.
    std::string_view operator()(qint64 v)
    {
        const auto r = std::to_chars(m_b, m_b + sizeof m_b, v);
        return {m_b, static_cast<size_t>(r.ptr - m_b)};
    }

private:
    // The longest 64-bit integer takes 20 characters with its sign, so 24 are enough and the
    // conversion cannot run out of room; that is why its error code is not looked at.
    char m_b[24] = {};
};

// Reads a column of the current row as UTF-8 without copying it. The view belongs to SQLite and
// ends with the next step or reset of the statement. A null column gives an empty view.
std::string_view coluna(sqlite3_stmt *s, int i)
{
    // The text has to be asked for before the length: sqlite3_column_text may convert the value,
    // and the byte count must be that of the converted form. The braces guarantee this
    // left-to-right order, which the arguments of an ordinary function call would not.
    return {reinterpret_cast<const char *>(sqlite3_column_text(s, i)),
            static_cast<size_t>(sqlite3_column_bytes(s, i))};
}

// The same host rows as base(..., Confirmacao::Uma) from the same tablet rows, straight on the
// engines' APIs: each statement prepared once with its own input message, filled in place in
// the columns' native types from the tablet's values (sqlite3_column_*), one transaction and
// one commit. Its texts and numbers reach the host as the program's do; only the form differs
// (a native value where the base hands the server a text to convert).
Medida bruta(const QString &tablet, bool forcada)
{
    BancoHostTeste host;
    if (!forcada)
        DefineGravacaoForcada(host.caminho(), false);
    // The professional's code is kept in two forms, as text for the columns filled with texto()
    // and as a number for those filled with inteiro(), so nothing is converted inside the loops.
    const std::string p = ImportacaoTeste::CodProfissional().toStdString();
    const qint64 pNumero = ImportacaoTeste::CodProfissional().toLongLong();
    const std::string procedimento = ImportacaoTeste::Procedimento().toStdString();
    const std::string usuario = TrabalhoTablet::usuario().toStdString();
    // Declared outside the block because it outlives it. The block ends the raw connection and
    // closes the tablet file before conta() opens the host again through the program's layers.
    Medida m;
    {
        Bruto::Sqlite movel(tablet, SQLITE_OPEN_READONLY);
        Bruto::executa([&] {
            Bruto::Conexao db(host.caminho(), BancoHostTeste::usuario(), {}, u"UTF8"_s);
            // Date and time are taken from one reading of the clock, so they belong together even
            // when the run starts at midnight. The encoded value is made once, before the timing,
            // and reused in every log row.
            const QDateTime instante = QDateTime::currentDateTime();
            const QDate hoje = instante.date();
            const QTime hora = instante.time();
            const ISC_TIMESTAMP agora{
                Bruto::util()->encodeDate(static_cast<unsigned>(hoje.year()),
                                          static_cast<unsigned>(hoje.month()),
                                          static_cast<unsigned>(hoje.day())),
                Bruto::util()->encodeTime(static_cast<unsigned>(hora.hour()),
                                          static_cast<unsigned>(hora.minute()),
                                          static_cast<unsigned>(hora.second()), 0)};
            QElapsedTimer relogio;
            relogio.start();

            Bruto::Dono<Bruto::ITransaction> tra = db.inicia();
            // Prepares an insert with one "?" per column: two columns give "values (?, ?)". The
            // index passed later to texto(), inteiro() or daColuna() is the zero-based position in
            // this list, so reordering the columns means renumbering those calls.
            const auto insercao = [&](const QString &tabela, const QStringList &colunas) {
                const QStringList marcas(colunas.size(), u"?"_s);
                return Bruto::Comando(db, tra.get(),
                                      u"insert into %1 (%2) values (%3)"_s
                                          .arg(tabela, colunas.join(u", "_s), marcas.join(u", "_s))
                                          .toUtf8());
            };
            TextoDe texto;
            Bruto::Comando pessoa =
                insercao(u"pessoas"_s, {u"codigo"_s,         u"cartaosus"_s,
                                        u"nome"_s,           u"tipocadastro"_s,
                                        u"fone"_s,           u"area"_s,
                                        u"microarea"_s,      u"dtatualizacao"_s,
                                        u"dtnascimento"_s,   u"sexo"_s,
                                        u"raca"_s,           u"nomemae"_s,
                                        u"nacionalidade"_s,  u"naturalidade"_s,
                                        u"ufnaturalidade"_s, u"profissionalresponsavel"_s,
                                        u"dtcadastro"_s,     u"gpsinsert"_s,
                                        u"gpsupdate"_s,      u"frequentaescola"_s});
            Bruto::Comando transmissaoPessoa =
                insercao(u"pessoastransmissao"_s,
                         {u"codigo"_s, u"transmitiresus"_s, u"profissionalresponsavel"_s});
            Bruto::Comando condSaude =
                insercao(u"pessoascondsaude"_s, QStringList{u"codigo"_s} + ColunasCondicoesSaude);
            Bruto::Comando log = insercao(u"logs"_s, {u"usuario"_s, u"datahora"_s, u"tabela"_s,
                                                      u"situacao"_s, u"outrasinfo"_s});
            Bruto::Comando gps =
                insercao(u"gps"_s, {u"codprofissional"_s, u"codpessoa"_s, u"data"_s, u"tipo"_s,
                                    u"operacao"_s, u"posicao"_s, u"posicao1"_s, u"posicao2"_s});
            // Same rule as Insercao in the layer baseline: an empty text becomes null.
            const auto textoOuNulo = [](Bruto::Comando &c, unsigned i, std::string_view t) {
                if (t.empty())
                    c.nulo(i);
                else
                    c.texto(i, t);
            };
            // Writes the log row of one record. The code goes in as text, through the shared
            // buffer of texto, and the row is executed before that buffer can be used again.
            const auto registra = [&](std::string_view tabela, qint64 codigo) {
                log.texto(0, usuario);
                log.dataHora(1, agora);
                log.texto(2, tabela);
                log.texto(3, "I"sv);
                log.texto(4, texto(codigo));
                log.executa();
            };
            // The record's two positions, each also split at its blank as the base splits it.
            const auto posicoes = [&](std::string_view tipo, qint64 codigo, sqlite3_stmt *linha,
                                      int data, int insercaoGps, int atualizacaoGps) {
                // Parameters 0 to 3 are the same for both rows of the record. They are set once
                // and stay in the statement's input message; the loop replaces only 4 to 7 between
                // the two executions.
                gps.inteiro(0, pNumero);
                gps.inteiro(1, codigo);
                gps.daColuna(2, linha, data);
                gps.texto(3, tipo);
                for (const auto &[operacao, indice] :
                     {std::pair{"Inserção"sv, insercaoGps},
                      std::pair{"Atualização"sv, atualizacaoGps}}) {
                    const std::string_view posicao = coluna(linha, indice);
                    // Traced with "-23.500001 -46.600001": the blank is at 10, the first part is
                    // "-23.500001" and the second "-46.600001". Without a blank, substr(0, npos)
                    // takes the entire text as the first part and the second becomes null.
                    const size_t branco = posicao.find(' ');
                    // The test for npos is needed because npos + 1 wraps round to 0, and substr(0)
                    // would then store the entire position again as its second half.
                    const std::string_view segunda = branco == std::string_view::npos
                                                         ? std::string_view()
                                                         : posicao.substr(branco + 1);
                    gps.texto(4, operacao);
                    textoOuNulo(gps, 5, posicao);
                    textoOuNulo(gps, 6, posicao.substr(0, branco));
                    textoOuNulo(gps, 7, segunda.substr(0, segunda.find(' ')));
                    gps.executa();
                }
            };

            Bruto::Preparado lista(movel.db, "select p.*, psd.* from pessoas p left outer join "
                                             "PessoasSocioDem psd on psd.codigo = p.codigo "
                                             "where p.DataLanc <> ''");
            // The condition columns are selected by name in the order of ColunasCondicoesSaude, so
            // result column k is the k-th name of the list and goes to parameter k + 1 of
            // condSaude, after the code.
            Bruto::Preparado detalhe(movel.db, "select " +
                                                   ColunasCondicoesSaude.join(u", "_s).toUtf8() +
                                                   " from pessoasCondSaude where codigo = ?");
            // Column positions are found by name once, before the loop, so that reading a row
            // costs only indexed access.
            const int lCodigo = lista.coluna("codigo"), lCartao = lista.coluna("cartaosus"),
                      lNome = lista.coluna("nome"), lFone = lista.coluna("fone"),
                      lArea = lista.coluna("Area"), lMicro = lista.coluna("MicroArea"),
                      lLanc = lista.coluna("DataLanc"), lNascimento = lista.coluna("DtNascimentoT"),
                      lSexo = lista.coluna("Sexo"), lMae = lista.coluna("Mae"),
                      lMunicipio = lista.coluna("MunicipioNascimento"),
                      lIns = lista.coluna("gpsinsert"), lUpd = lista.coluna("gpsupdate");
            // c counts from 0 in the order of arrival, as in base(); the households and visits
            // below again rely on it being the tablet code minus one.
            for (qint64 c = 0; lista.linha(); ++c) {
                sqlite3_stmt *l = lista.s;
                pessoa.inteiro(0, c);
                pessoa.daColuna(1, l, lCartao);
                pessoa.daColuna(2, l, lNome);
                pessoa.texto(3, "Pessoa"sv);
                pessoa.daColuna(4, l, lFone);
                pessoa.daColuna(5, l, lArea);
                pessoa.daColuna(6, l, lMicro);
                // Dates are passed from the tablet's column directly, with no dmy() step. This is
                // one of the places where the two baselines send the same value in a different
                // form.
                pessoa.daColuna(7, l, lLanc);
                pessoa.daColuna(8, l, lNascimento);
                pessoa.daColuna(9, l, lSexo);
                pessoa.texto(10, "03"sv);
                pessoa.daColuna(11, l, lMae);
                pessoa.texto(12, "010"sv);
                pessoa.daColuna(13, l, lMunicipio);
                pessoa.texto(14, "SP"sv);
                pessoa.texto(15, p);
                pessoa.daColuna(16, l, lLanc);
                pessoa.daColuna(17, l, lIns);
                pessoa.daColuna(18, l, lUpd);
                pessoa.texto(19, "N"sv);
                pessoa.executa();
                registra("Pessoas"sv, c);
                transmissaoPessoa.inteiro(0, c);
                transmissaoPessoa.texto(1, "Sim"sv);
                transmissaoPessoa.texto(2, p);
                transmissaoPessoa.executa();
                sqlite3_bind_int64(detalhe.s, 1, sqlite3_column_int64(l, lCodigo));
                // A single step is enough, since a person has at most one generated conditions
                // row; when there is none, no host row is written.
                if (detalhe.linha()) {
                    condSaude.inteiro(0, c);
                    for (int k = 0; k < static_cast<int>(ColunasCondicoesSaude.size()); ++k)
                        condSaude.daColuna(static_cast<unsigned>(k) + 1, detalhe.s, k);
                    condSaude.executa();
                }
                // The statement has to be reset before the next sqlite3_bind_int64: SQLite refuses
                // to bind on a statement that was stepped and not reset, and the next person would
                // be read with the old code.
                sqlite3_reset(detalhe.s);
                posicoes("Cad. Pessoa"sv, c, l, lLanc, lIns, lUpd);
            }

            Bruto::Comando familia =
                insercao(u"familias"_s, {u"codigo"_s, u"quantosanimais"_s, u"tipodomicilio"_s,
                                         u"dtcadastro"_s, u"gpsinsert"_s, u"gpsupdate"_s});
            Bruto::Comando transmissaoFamilia =
                insercao(u"familiastransmissao"_s,
                         {u"codigo"_s, u"transmitiresus"_s, u"profissionalresponsavel"_s});
            Bruto::Comando endereco(db, tra.get(),
                                    "update pessoas set area = ?, microarea = ?, "
                                    "cepresidencia = ?, endnum = ?, endereco = ?, "
                                    "profissionalresponsavel = ?, dtcadastro = ? "
                                    "where codigo = ? or codtitular = ?");
            Bruto::Preparado domicilios(movel.db,
                                        "select d.*, p.CartaoSus, p.nome from Domicilios d "
                                        "inner join pessoas p on p.Codigo = d.Codigo "
                                        "where d.DataLanc <> ''");
            const int dCodigo = domicilios.coluna("codigo"),
                      dAnimais = domicilios.coluna("AnimaisNumero"),
                      dTipo = domicilios.coluna("TipoDomicilio"),
                      dLanc = domicilios.coluna("DataLanc"), dIns = domicilios.coluna("gpsinsert"),
                      dUpd = domicilios.coluna("gpsupdate"), dArea = domicilios.coluna("area"),
                      dMicro = domicilios.coluna("Microarea"), dCep = domicilios.coluna("cep"),
                      dNumero = domicilios.coluna("Numero"),
                      dLogradouro = domicilios.coluna("Nomelogradouro");
            while (domicilios.linha()) {
                sqlite3_stmt *l = domicilios.s;
                // Gives the host code of the household's head, by the numbering of the people's
                // loop.
                const qint64 c = sqlite3_column_int64(l, dCodigo) - 1;
                familia.inteiro(0, c);
                familia.daColuna(1, l, dAnimais);
                familia.daColuna(2, l, dTipo);
                familia.daColuna(3, l, dLanc);
                familia.daColuna(4, l, dIns);
                familia.daColuna(5, l, dUpd);
                familia.executa();
                registra("Domicilios"sv, c);
                endereco.daColuna(0, l, dArea);
                endereco.daColuna(1, l, dMicro);
                endereco.daColuna(2, l, dCep);
                endereco.daColuna(3, l, dNumero);
                endereco.daColuna(4, l, dLogradouro);
                endereco.texto(5, p);
                endereco.daColuna(6, l, dLanc);
                // Parameters 7 and 8 are the two sides of the "codigo or codtitular" condition.
                // Being positional, both must receive the code.
                endereco.inteiro(7, c);
                endereco.inteiro(8, c);
                endereco.executa();
                transmissaoFamilia.inteiro(0, c);
                transmissaoFamilia.texto(1, "Sim"sv);
                transmissaoFamilia.texto(2, p);
                transmissaoFamilia.executa();
                posicoes("Cad. Domiciliar"sv, c, l, dLanc, dIns, dUpd);
            }

            Bruto::Comando faa =
                insercao(u"faa"_s, {u"codunidade"_s, u"numfaa"_s, u"codpessoa"_s, u"especieatend"_s,
                                    u"data"_s, u"hora"_s, u"motivo"_s, u"codprofissional"_s,
                                    u"usuario"_s, u"datalanc"_s, u"gpsinsert"_s, u"gpsupdate"_s});
            Bruto::Comando proced = insercao(u"faaproced"_s, {u"numfaa"_s, u"codunidade"_s,
                                                              u"data"_s, u"codprofissional"_s,
                                                              u"codprocedunif"_s, u"quantidade"_s});
            Bruto::Comando triagem =
                insercao(u"triagens"_s, {u"data"_s, u"peso"_s, u"altura"_s, u"codunidade"_s,
                                         u"numfaa"_s, u"codpessoa"_s});
            Bruto::Comando motivo =
                insercao(u"faamotvisitas"_s, {u"codunidade"_s, u"numfaa"_s, u"codmotivo"_s});
            Bruto::Preparado visitas(movel.db,
                                     "select faa.*, p.cartaosus, p.nome from faa inner join "
                                     "pessoas p on p.codigo = faa.codpessoa where numfaa = ''");
            Bruto::Preparado motivos(movel.db, "select * from faaMotVisitas where LancFaa = ?");
            const int vLancamento = visitas.coluna("Lancamento"),
                      vPessoa = visitas.coluna("CodPessoa"), vData = visitas.coluna("Data"),
                      vUnidade = visitas.coluna("CodUnidade"),
                      vEspecie = visitas.coluna("EspecieAtend"), vHora = visitas.coluna("Hora"),
                      vMotivo = visitas.coluna("Motivo"),
                      vProfissional = visitas.coluna("CodProfissional"),
                      vUsuario = visitas.coluna("Usuario"), vLanc = visitas.coluna("DataLanc"),
                      vIns = visitas.coluna("gpsinsert"), vUpd = visitas.coluna("gpsupdate"),
                      vPeso = visitas.coluna("Peso"), vAltura = visitas.coluna("Altura");
            const int mUnidade = motivos.coluna("CodUnidade"),
                      mMotivo = motivos.coluna("CodMotivo");
            // Holds the number of the current visit; numFaa in the loop is a view of it. It must
            // not be rewritten until the visit's last statement using the number has run, which
            // holds because it is formatted once at the top of each turn.
            char numero[32];
            for (int n = 1; visitas.linha(); ++n) {
                sqlite3_stmt *l = visitas.s;
                // Same numbering as base(): n = 1 gives "20240300001", 11 characters. The prefix
                // and the longest int need 16, so the text always fits in the buffer, and the
                // value snprintf returns is the true length of the view.
                const std::string_view numFaa(numero, static_cast<size_t>(std::snprintf(
                                                          numero, sizeof numero, "202403%05d", n)));
                const qint64 pessoaHost = sqlite3_column_int64(l, vPessoa) - 1;
                faa.daColuna(0, l, vUnidade);
                faa.texto(1, numFaa);
                faa.inteiro(2, pessoaHost);
                faa.daColuna(3, l, vEspecie);
                faa.daColuna(4, l, vData);
                faa.daColuna(5, l, vHora);
                faa.daColuna(6, l, vMotivo);
                faa.daColuna(7, l, vProfissional);
                faa.daColuna(8, l, vUsuario);
                faa.daColuna(9, l, vLanc);
                faa.daColuna(10, l, vIns);
                faa.daColuna(11, l, vUpd);
                faa.executa();
                registra("faa"sv, pessoaHost);
                proced.texto(0, numFaa);
                proced.daColuna(1, l, vUnidade);
                proced.daColuna(2, l, vData);
                proced.inteiro(3, pNumero);
                proced.texto(4, procedimento);
                proced.inteiro(5, 1);
                proced.executa();
                triagem.daColuna(0, l, vData);
                // The generator writes the weight as "60,5", and there is no replacement of the
                // comma here as in base(); daColuna receives the tablet's value as it stands.
                triagem.daColuna(1, l, vPeso);
                triagem.daColuna(2, l, vAltura);
                triagem.daColuna(3, l, vUnidade);
                triagem.texto(4, numFaa);
                triagem.inteiro(5, pessoaHost);
                triagem.executa();
                sqlite3_bind_int64(motivos.s, 1, sqlite3_column_int64(l, vLancamento));
                // Steps through the visit's reasons, from none to two, writing each under the
                // number the visit has just been given.
                while (motivos.linha()) {
                    motivo.daColuna(0, motivos.s, mUnidade);
                    motivo.texto(1, numFaa);
                    motivo.daColuna(2, motivos.s, mMotivo);
                    motivo.executa();
                }
                // Needed before the next visit binds its own Lancamento, for the same reason as
                // the reset of detalhe above.
                sqlite3_reset(motivos.s);
                posicoes("Visita Domiciliar"sv, pessoaHost, l, vLanc, vIns, vUpd);
            }
            // The only commit of this baseline, placed before the clock is read so that forced
            // writes weigh here as they do in base(). The clock is then read inside the closure,
            // before the statements and the connection are torn down.
            Bruto::Conexao::confirma(tra, &db.st);
            m.ms = relogio.elapsed();
        });
    }
    HostDatabase db;
    db.setDatabaseName(host.caminho());
    db.setParam(u"user_name"_s, BancoHostTeste::usuario());
    db.open();
    // Counted through the same layers and the same function as the other sides, so a difference
    // between the lists can only come from the rows themselves.
    m.contagem = conta(db);
    return m;
}

// Times the run from the end of the download on.
class PainelCronometrado : public PainelGravado
{
public:
    // Finds the stages of the import from the texts it shows: the connecting message opens the
    // download, and the first empty text closes it and starts the import's clock. It depends on
    // that wording and on no empty text being shown before the download ends.
    void setPosicaoTransferencia(const QString &texto) override
    {
        // isValid() is false until the first start(), so later empty texts do not restart the
        // clock.
        if (texto.isEmpty() && !importacao.isValid())
            importacao.start();
        if (texto == u"Conectando site FTP" && !download.isValid())
            download.start();
        // Only the first empty text after the connecting message sets the time; the negative
        // initial value tells whether it was set already.
        if (texto.isEmpty() && download.isValid() && downloadMs < 0)
            downloadMs = download.elapsed();
    }
    // The log is kept only as a count: a big run writes many lines.
    void adicionaLog(const QString &) override { ++linhas; }
    void processaEventos() override { QCoreApplication::processEvents(); }

    QElapsedTimer importacao, download;
    // Stays at -1 when the connecting message was never seen, which tells a missing measurement
    // from a very short one.
    qint64 downloadMs = -1;
    qint64 linhas = 0;
};

// Runs the real import once against the loopback server, with the generated tablet file in the
// place where the import expects it, and returns its time without the download, the download's
// time and the rows written.
Medida importa(ServidorFtp &servidor, const QString &tablet, bool forcada)
{
    ImportacaoTeste t(servidor, forcada);
    // QFile::copy does not overwrite an existing file, so whatever is at the destination has to go
    // first.
    QFile::remove(t.arquivoTablet());
    if (!QFile::copy(tablet, t.arquivoTablet()))
        throw Erro(u"O arquivo do tablet não pôde ser copiado."_s);
    PainelCronometrado painel;
    painel.conta = servidor.conta();
    const QString resultado = t.importa(painel);
    Medida m;
    // The clock is read as soon as the import returns, before the checks and the counting.
    m.ms = painel.importacao.elapsed();
    m.downloadMs = painel.downloadMs;
    // A run that ended in another way, or that showed the user any message, did not do the plain
    // work the baselines are compared with. Either case ends the benchmark instead of giving a
    // time.
    if (resultado != u"ok")
        throw Erro(u"A importação terminou com \"%1\""_s.arg(resultado));
    if (!painel.mensagens.isEmpty())
        throw Erro(u"A importação mostrou: %1"_s.arg(painel.mensagens.first().texto));
    HostDatabase db;
    db.setDatabaseName(t.ambiente().host().caminho());
    db.setParam(u"user_name"_s, BancoHostTeste::usuario());
    db.open();
    m.contagem = conta(db);
    return m;
}

// Makes the conversion to floating point explicit, so that rates and ratios are not cut by integer
// division.
double real(qint64 v)
{
    return static_cast<double>(v);
}

// Reads the options, generates one tablet file and then, for each write mode, runs every side in
// every round, checks that all wrote the same number of rows and prints the best times. Any error
// leaves by an exception, which main() turns into the exit code.
int executa(const QStringList &argumentos)
{
    Tamanho t;
    // Options are taken in pairs of name and value, hence the step of two.
    for (qsizetype i = 0; i < argumentos.size(); i += 2) {
        if (argumentos.at(i) == u"--por-visita") {
            t.porVisita = true;
            // This option has no value, so the index steps back one to offset the loop's step:
            // found at 0, it goes to -1 and the loop moves on to 1.
            --i;
            continue;
        }
        if (argumentos.at(i) == u"--gravacao") {
            // value() gives an empty text when the option comes last without its value, which then
            // ends in the error below. "ambas" changes nothing, as the list holds both modes by
            // default.
            const QString modo = argumentos.value(i + 1);
            if (modo == u"forcada")
                t.gravacoes = {true};
            else if (modo == u"assincrona")
                t.gravacoes = {false};
            else if (modo != u"ambas")
                throw Erro(u"--gravacao aceita forcada, assincrona ou ambas."_s);
            continue;
        }
        bool ok = false;
        // A missing value reads as empty and fails the conversion, so it is reported like a
        // malformed one. Zero is accepted, but people and repetitions are raised to one, because
        // the generator divides by the number of people and the results need at least one round.
        const int valor = argumentos.value(i + 1).toInt(&ok);
        const QString opcao = argumentos.at(i);
        if (!ok || valor < 0)
            throw Erro(u"Valor inválido para %1"_s.arg(opcao));
        if (opcao == u"--pessoas")
            t.pessoas = qMax(1, valor);
        else if (opcao == u"--domicilios")
            t.domicilios = valor;
        else if (opcao == u"--visitas")
            t.visitas = valor;
        else if (opcao == u"--repeticoes")
            t.repeticoes = qMax(1, valor);
        else
            throw Erro(u"Opção desconhecida: %1"_s.arg(opcao));
    }
    // Done after all options are read, so their order does not matter: "--domicilios 50 --pessoas
    // 10" runs with 10 households. Each household needs a person with its number.
    t.domicilios = qMin(t.domicilios, t.pessoas);

    QTemporaryDir dir;
    const QString tablet = QDir(dir.path()).filePath(u"tablet.db"_s);
    QElapsedTimer relogio;
    relogio.start();
    geraTablet(tablet, t);
    // Counts tablet records, 7700 by default, and not the larger number of host rows they become.
    // All the rates printed use it, so they compare directly between the sides.
    const qint64 registros = t.pessoas + t.domicilios + t.visitas;
    saida() << "Arquivo do tablet: " << t.pessoas << " pessoas novas, " << t.domicilios
            << " domicílios, " << t.visitas << " visitas novas (" << QFileInfo(tablet).size() / 1024
            << " KB), gerado em " << relogio.elapsed() << " ms" << Qt::endl;

    ServidorFtp servidor;
    // 7700 records in 2000 ms give 3850 per second. The minimum of 1 ms avoids a division by zero
    // on very small runs.
    const auto porSegundo = [&](qint64 ms) {
        return QString::number(real(registros) * 1000.0 / real(qMax<qint64>(1, ms)), 'f', 0);
    };
    // As the host database is created (every commit waits for the disk), then without forced
    // writes, which leaves what the program itself costs.
    for (const bool forcada : std::as_const(t.gravacoes)) {
        saida() << (forcada ? "Com gravação forçada (como o banco é criado):"
                            : "Sem gravação forçada:")
                << Qt::endl;
        // The best results start again for each write mode, since times with and without forced
        // writes are not comparable.
        Medida melhorBruta, melhorBase, melhorPorVisita, melhorImp;
        // Keeps the complete measurement of the fastest run, so the download time and the counts
        // printed later belong to the same run as the best import time.
        const auto guarda = [](Medida &melhor, const Medida &m) {
            if (melhor.ms < 0 || m.ms < melhor.ms)
                melhor = m;
        };
        const auto confere = [](const Medida &a, const Medida &b, const char *oQue) {
            if (a.contagem != b.contagem)
                throw Erro(u"%1 não gravaram as mesmas linhas:\n%2\n%3"_s.arg(
                    QString::fromUtf8(oQue), a.contagem.join(u' '), b.contagem.join(u' ')));
        };
        // All sides run once in every round rather than one side after the other, so a slow spell
        // of the machine is not charged to a single one.
        for (int r = 1; r <= t.repeticoes; ++r) {
            const Medida br = bruta(tablet, forcada);
            const Medida b = base(tablet, forcada, Confirmacao::Uma);
            // Without --por-visita this is just a copy of b; the check and the best time made from
            // it are then harmless, and its lines are not printed.
            const Medida v = t.porVisita ? base(tablet, forcada, Confirmacao::PorVisita) : b;
            const Medida x = importa(servidor, tablet, forcada);
            saida() << "  rodada " << r << ": base bruta " << br.ms << " ms, base das camadas "
                    << b.ms << " ms, ";
            if (t.porVisita)
                saida() << "base das camadas confirmando por visita " << v.ms << " ms, ";
            saida() << "importação " << x.ms << " ms (+ download " << x.downloadMs << " ms)"
                    << Qt::endl;
            // The counts are compared before any time is kept: a side that wrote fewer rows would
            // look faster than it is, and the exception ends the run.
            confere(br, x, "A base bruta e a importação");
            confere(b, x, "A base das camadas e a importação");
            confere(v, x, "A base das camadas confirmando por visita e a importação");
            guarda(melhorBruta, br);
            guarda(melhorBase, b);
            guarda(melhorPorVisita, v);
            guarda(melhorImp, x);
        }
        // Ratio of two times with two decimals: 3000 ms against 2000 ms gives "1.50". Below one,
        // the first side was the faster.
        const auto razao = [](const Medida &a, const Medida &b) {
            return QString::number(real(a.ms) / real(qMax<qint64>(1, b.ms)), 'f', 2);
        };
        saida() << "  linhas gravadas no host: " << melhorImp.contagem.join(u' ') << Qt::endl;
        saida() << "  base bruta (uma transação):                  " << melhorBruta.ms << " ms, "
                << porSegundo(melhorBruta.ms) << " registros/s" << Qt::endl;
        saida() << "  base das camadas (uma transação):            " << melhorBase.ms << " ms, "
                << porSegundo(melhorBase.ms) << " registros/s" << Qt::endl;
        if (t.porVisita)
            saida() << "  base das camadas confirmando por visita:     " << melhorPorVisita.ms
                    << " ms, " << porSegundo(melhorPorVisita.ms) << " registros/s" << Qt::endl;
        saida() << "  importação:                                  " << melhorImp.ms
                << " ms sem o download, " << porSegundo(melhorImp.ms) << " registros/s; download "
                << melhorImp.downloadMs << " ms" << Qt::endl;
        // The limit depends on the write mode and is only printed beside the ratio; going over it
        // does not change the exit code.
        saida() << "  razão importação/base bruta (uma transação): "
                << razao(melhorImp, melhorBruta)
                << (forcada ? " (meta <= 2,00)" : " (meta <= 1,50)") << Qt::endl;
        saida() << "  razão importação/base das camadas (uma transação): "
                << razao(melhorImp, melhorBase) << Qt::endl;
        if (t.porVisita)
            saida() << "  razão importação/base das camadas confirmando por visita: "
                    << razao(melhorImp, melhorPorVisita) << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // The program's own name is dropped, so that executa() sees option names at the even
        // positions from the start.
        return executa(app.arguments().mid(1));
    } catch (const std::exception &e) {
        QTextStream(stderr) << QString::fromUtf8(e.what()) << Qt::endl;
        // Exit code 2 covers bad options as well as failed runs and unequal row counts; the
        // message on stderr tells them apart.
        return 2;
    }
}
