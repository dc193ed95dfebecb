/*
 * Fills an empty-coded set of host tables with made-up rows inside a single transaction. A caller
 * builds a generator from a database and a set of sizes, then calls its one public operation,
 * which writes a few fixed rows, then the lookup tables, then people, then visits. That order
 * matters because people carry neighbourhood codes and visits carry person codes written earlier.
 * Values travel as texts, matched by position to a list of columns and bound to prepared inserts.
 * One random engine feeds all the draws, so the order of the calls is part of what the seed
 * determines.
 */
#pragma once

// A synthetic municipality in a host database, for the export benchmark: people spread
// over areas and micro-areas (the agent's own territory among them), about a third of them
// heading a household, health conditions for many, home visits to the agent's territory
// within the window with 0 to 3 reasons each, and the neighbourhood, locality and
// postal-code tables. Deterministic for a given seed.

#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"

#include <random>

#include <QDate>
#include <QString>
#include <QStringList>

// How many rows each table family gets. The number of areas and the number of micro-areas must
// both be at least 1, because their product is a divisor when visits are generated.
struct TamanhoMunicipio
{
    // People are split over areas times micro-areas: with these defaults, 5 * 4 = 20 territories
    // of 5000 people each.
    int pessoas = 100000;
    int areas = 5;
    // Counted per area, not in total.
    int microAreas = 4;
    int visitas = 50000;
    int bairros = 500;
    int localidades = 5000;
    int ceps = 100000;
    // Changing only the neighbourhood, locality or postal-code counts leaves the random draws as
    // they were, since those tables are filled without any. Changing the number of people also
    // changes the visits, which draw from the same engine afterwards.
    unsigned semente = 2024;
};

// The agent exported by the benchmark: professional 10, area 1, micro-area 1.
namespace MunicipioSintetico {

// The same code is written as a literal in the professional's row and in each visit, so a change
// here has to be made there too.
inline const QString CodProfissional = QStringLiteral("10");
// Repeats the literal in the professional's row; the two must stay equal.
inline const QString Cns = QStringLiteral("700000000000001");
// Day first, unlike the ISO dates written to the rows. The visits are drawn from January to March
// 2024, so both ends of this window must move together with that range.
inline const QString DataInicial = QStringLiteral("01/01/2024");
inline const QString DataFinal = QStringLiteral("31/03/2024");

// Keeps a reference to the database, which must outlive it, but its own copy of the sizes. The
// engine is seeded once, at construction, and then runs on through all the steps.
class Gerador
{
public:
    Gerador(HostDatabase &db, const TamanhoMunicipio &t) : m_db(db), m_t(t), m_rng(t.semente) {}

    // Meant for one call per database: a second one would write the same codes again, starting at
    // 1, and its draws would go on from where the first call stopped.
    void gera()
    {
        // The only transaction: the helpers that open further queries take it from the query they
        // are given, so the commit at the end covers their rows as well.
        HostTransaction tr(&m_db);
        HostQuery q(&m_db, &tr);
        executa(q, QStringLiteral("insert into prefeitura (cgc, cep) values "
                                  "('12.345.678/0001-90', '01310100')"));
        executa(q, QStringLiteral("insert into tabdiv (servidor, porta) values "
                                  "('quelo.exemplo', '3050')"));
        executa(q, QStringLiteral("insert into usuarios (usuario, senha) values "
                                  "('AGENTE', 'x')"));
        executa(q, QStringLiteral("insert into unidades (codigo, nome) values (1, 'UBS')"));
        // Area 1 and micro-area 1 are what the first block of people gets, which is how the visits
        // end up in this agent's territory.
        executa(q, QStringLiteral("insert into profissionais (codigo, nome, cns, usuario, "
                                  "codunidade, area, microarea) values (10, 'Agente', "
                                  "'700000000000001', 'AGENTE', 1, '1', '1')"));
        executa(q, QStringLiteral("insert into paises (codigo, nome) values ('010', 'Brasil')"));
        // Codes 1 to 5 are the range from which people later draw their schooling and disability,
        // so this bound and those draws must agree.
        for (int i = 1; i <= 5; ++i) {
            executa(q, QStringLiteral("insert into grausinstrucao (codigo, descricao) values "
                                      "(%1, 'Grau %1')")
                           .arg(i));
            // The second code runs from 12 to 16: for i = 3 the row is (3, '14').
            executa(q, QStringLiteral("insert into deficiencias (codigo, codigoesus) values "
                                      "(%1, '%2')")
                           .arg(i)
                           .arg(11 + i));
        }
        // This step draws nothing from the engine. The next two do, so swapping them would change
        // the data as well as break the order in which codes come to exist.
        referencias(q);
        pessoas(q);
        visitas(q);
        tr.commit();
    }

private:
    static void executa(HostQuery &q, const QString &sql)
    {
        // The query is reused from one statement to the next, so the previous text must be cleared
        // or the new one would be appended to it.
        q.close();
        q.clearSql();
        q.sql() << sql;
        q.execSql();
    }

    // Prepares an insert with one parameter per column, "p" + column.
    static void prepara(HostQuery &q, const QString &tabela, const QStringList &colunas)
    {
        q.close();
        q.clearSql();
        QStringList parametros;
        for (const QString &c : colunas)
            parametros << QStringLiteral(":p") + c;
        // For bairros this gives "insert into bairros (codigo, nome) values (:pcodigo, :pnome)".
        // The three-argument form replaces all the markers in one pass.
        q.sql() << QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(tabela, colunas.join(u", "), parametros.join(u", "));
        q.prepare();
    }

    // Runs the insert already prepared on the query, which must have been prepared with these same
    // columns. There must be at least as many values as columns, in the same order.
    static void insere(HostQuery &q, const QStringList &colunas, const QStringList &valores)
    {
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            // A null QString becomes a database null; an empty but non-null one would be sent as
            // an empty text. Callers use QString() to leave a column unset.
            if (valores.at(i).isNull())
                q.paramByName(QStringLiteral("p") + colunas.at(i)).clear();
            else
                q.paramByName(QStringLiteral("p") + colunas.at(i)).setAsText(valores.at(i));
        }
        q.execSql();
    }

    // Both ends are included, and the first must not exceed the second. Any draw added, removed or
    // moved shifts the values of those after it.
    int sorteia(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(m_rng); }

    // Uses one draw per digit, and the result may begin with zeros, so it stays a text.
    QString digitos(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + sorteia(0, 9));
        return s;
    }

    void referencias(HostQuery &q)
    {
        const QStringList cb{QStringLiteral("codigo"), QStringLiteral("nome")};
        prepara(q, QStringLiteral("bairros"), cb);
        for (int i = 1; i <= m_t.bairros; ++i)
            insere(q, cb, {QString::number(i), QStringLiteral("Bairro São José %1").arg(i)});

        const QStringList cl{QStringLiteral("codigo"), QStringLiteral("nome"),
                             QStringLiteral("codibge"), QStringLiteral("dne"),
                             QStringLiteral("uf")};
        // Assigned in rotation by i % 4: locality 1 gets "MG", locality 4 gets " SP/ ". The forms
        // with blanks, a slash or a single letter are therefore spread evenly over the table.
        const QStringList ufs{QStringLiteral(" SP/ "), QStringLiteral("MG"), QStringLiteral("R/J"),
                              QStringLiteral("B")};
        prepara(q, QStringLiteral("localidade"), cl);
        for (int i = 1; i <= m_t.localidades; ++i)
            insere(q, cl,
                   {QString::number(i), QStringLiteral("Localidade %1").arg(i),
                    QString::number(3500000 + i), QString::number(i), ufs.at(i % ufs.size())});

        const QStringList cc{QStringLiteral("codcep"), QStringLiteral("codlocalidade"),
                             QStringLiteral("descricao")};
        prepara(q, QStringLiteral("cep"), cc);
        // Multiples of 97 padded to eight digits keep the codes distinct: i = 1 gives "00000097"
        // and i = 100000 gives "09700000". Beyond i = 1030927 the code would need a ninth digit.
        // The locality is 1 + i % 5000 with the default size, so it stays between 1 and 5000, and
        // qMax avoids a division by zero when there are none.
        for (int i = 1; i <= m_t.ceps; ++i)
            insere(q, cc,
                   {QStringLiteral("%1").arg(i * 97, 8, 10, QChar(u'0')),
                    QString::number(1 + i % qMax(1, m_t.localidades)),
                    QStringLiteral("Rua Conceição Ação nº %1").arg(i)});
    }

    // Of 100 equally likely draws, 70 give a number starting with 7, 20 one starting with 8, 5
    // fifteen zeros and 5 no number. The number of further draws depends on the branch taken.
    QString cartao()
    {
        const int r = sorteia(0, 99);
        if (r < 70)
            return QStringLiteral("7") + digitos(14);
        if (r < 90)
            return QStringLiteral("8") + digitos(14);
        if (r < 95)
            return QString(15, u'0');
        // Null rather than empty, so that the column is cleared on insert.
        return QString();
    }

    void pessoas(HostQuery &q)
    {
        // The draws index this list and the surnames with 0 to 19, so each must keep at least 20
        // entries, and entries past the twentieth would not be used.
        static const QStringList nomes{
            QStringLiteral("Ana"),      QStringLiteral("Bruno"),    QStringLiteral("Carla"),
            QStringLiteral("Davi"),     QStringLiteral("Elisa"),    QStringLiteral("Fábio"),
            QStringLiteral("Gabriela"), QStringLiteral("Hugo"),     QStringLiteral("Íris"),
            QStringLiteral("João"),     QStringLiteral("Karina"),   QStringLiteral("Lucas"),
            QStringLiteral("Maria"),    QStringLiteral("Nélson"),   QStringLiteral("Otávio"),
            QStringLiteral("Paula"),    QStringLiteral("Quitéria"), QStringLiteral("Rafael"),
            QStringLiteral("Sônia"),    QStringLiteral("Tiago")};
        static const QStringList sobrenomes{
            QStringLiteral("Silva"),   QStringLiteral("Santos"),    QStringLiteral("Oliveira"),
            QStringLiteral("Souza"),   QStringLiteral("Rodrigues"), QStringLiteral("Ferreira"),
            QStringLiteral("Alves"),   QStringLiteral("Pereira"),   QStringLiteral("Lima"),
            QStringLiteral("Gomes"),   QStringLiteral("Costa"),     QStringLiteral("Ribeiro"),
            QStringLiteral("Martins"), QStringLiteral("Carvalho"),  QStringLiteral("Almeida"),
            QStringLiteral("Lopes"),   QStringLiteral("Soares"),    QStringLiteral("Fernandes"),
            QStringLiteral("Vieira"),  QStringLiteral("Barbosa")};
        static const QStringList ruas{QStringLiteral("Rua"), QStringLiteral("Av."),
                                      QStringLiteral("Avenida"), QStringLiteral("Travessa")};

        // The values of each person are listed in exactly this order; a column added or moved here
        // needs the same change there.
        const QStringList cp{QStringLiteral("codigo"),
                             QStringLiteral("tipocadastro"),
                             QStringLiteral("nome"),
                             QStringLiteral("cartaosus"),
                             QStringLiteral("dtnascimento"),
                             QStringLiteral("sexo"),
                             QStringLiteral("cpf"),
                             QStringLiteral("identidade"),
                             QStringLiteral("nis"),
                             QStringLiteral("fone"),
                             QStringLiteral("nomemae"),
                             QStringLiteral("nomepai"),
                             QStringLiteral("nacionalidade"),
                             QStringLiteral("naturalidade"),
                             QStringLiteral("ufnaturalidade"),
                             QStringLiteral("cepmunicnasc"),
                             QStringLiteral("area"),
                             QStringLiteral("microarea"),
                             QStringLiteral("familia"),
                             QStringLiteral("codtitular"),
                             QStringLiteral("parentesco"),
                             QStringLiteral("grauinstrucao"),
                             QStringLiteral("coddeficiencia"),
                             QStringLiteral("codbairro"),
                             QStringLiteral("cepresidencia"),
                             QStringLiteral("endereco"),
                             QStringLiteral("endnum"),
                             QStringLiteral("stsemnumero"),
                             QStringLiteral("complementoendereco"),
                             QStringLiteral("pontoreferencia"),
                             QStringLiteral("gpsinsert"),
                             QStringLiteral("gpsupdate")};
        const QStringList cg{QStringLiteral("codigo"),
                             QStringLiteral("raca"),
                             QStringLiteral("profissao"),
                             QStringLiteral("grauinstrucao"),
                             QStringLiteral("frequentaescola"),
                             QStringLiteral("coddeficiencia"),
                             QStringLiteral("email")};
        const QStringList condicoes{
            QStringLiteral("gestante"),   QStringLiteral("fumante"),
            QStringLiteral("hipertenso"), QStringLiteral("diabetes"),
            QStringLiteral("acamado"),    QStringLiteral("condicoessaude1")};
        const QStringList cf{QStringLiteral("codigo"),      QStringLiteral("quantosanimais"),
                             QStringLiteral("temgato"),     QStringLiteral("temcachorro"),
                             QStringLiteral("casapropria"), QStringLiteral("tipodomicilio"),
                             QStringLiteral("qtdpessoas"),  QStringLiteral("numpecas"),
                             QStringLiteral("luzeletrica"), QStringLiteral("abastecimentoagua"),
                             QStringLiteral("destinolixo"), QStringLiteral("gpsinsert")};

        // Four inserts stay prepared side by side, one query each, so the loop can alternate
        // between tables without preparing again. All share the caller's transaction.
        HostTransaction &tr = *q.transaction();
        HostQuery qg(&m_db, &tr);
        HostQuery qc(&m_db, &tr);
        HostQuery qf(&m_db, &tr);
        prepara(q, QStringLiteral("pessoas"), cp);
        prepara(qg, QStringLiteral("pessoasgeral"), cg);
        QStringList cc{QStringLiteral("codigo")};
        // The code comes first and the conditions follow, the same order in which each row is
        // built below.
        cc << condicoes;
        prepara(qc, QStringLiteral("pessoascondsaude"), cc);
        prepara(qf, QStringLiteral("familias"), cf);

        const int territorios = m_t.areas * m_t.microAreas;
        for (int i = 1; i <= m_t.pessoas; ++i) {
            // Cuts the people into consecutive blocks, one per territory. With the defaults,
            // person 5000 gives 4999 * 20 / 100000 = 0 and person 5001 gives 1. The product is
            // taken in 64 bits because it can exceed an int for large sizes.
            const int t = static_cast<int>(static_cast<qint64>(i - 1) * territorios / m_t.pessoas);
            // Groups people in threes under the first one: 4, 5 and 6 all give 4. The head never
            // has a higher number than the members, so that row is already inserted when theirs
            // refer to it.
            const int cabeca = i - (i - 1) % 3;
            const QString codigo = QString::number(i);
            // Drawn once and kept, as is the disability, because both go into two tables that must
            // agree on them.
            const QString grau = QString::number(sorteia(1, 5));
            const QString deficiencia =
                sorteia(0, 9) == 0 ? QString::number(sorteia(1, 5)) : QString();
            // Days stop at 28 so that any month gives a valid date. The territory number splits
            // into area and micro-area: with 4 micro-areas, 7 gives area 2 and micro-area 4. Heads
            // name themselves as family and holder. The last value, gpsupdate, is left null.
            insere(
                q, cp,
                {codigo,
                 QStringLiteral("Pessoa"),
                 nomes.at(sorteia(0, 19)) + u' ' + sobrenomes.at(sorteia(0, 19)) + u' ' +
                     sobrenomes.at(sorteia(0, 19)),
                 cartao(),
                 QDate(sorteia(1930, 2023), sorteia(1, 12), sorteia(1, 28)).toString(Qt::ISODate),
                 sorteia(0, 1) ? QStringLiteral("Feminino") : QStringLiteral("Masculino"),
                 digitos(11),
                 digitos(9),
                 digitos(11),
                 digitos(10),
                 QStringLiteral("Mãe de %1").arg(i),
                 QStringLiteral("Pai de %1").arg(i),
                 sorteia(0, 9) ? QStringLiteral("010") : QStringLiteral("045"),
                 QStringLiteral("Cidade"),
                 QStringLiteral("SP"),
                 digitos(8),
                 QString::number(1 + t / m_t.microAreas),
                 QString::number(1 + t % m_t.microAreas),
                 QString::number(cabeca),
                 QString::number(cabeca),
                 i == cabeca ? QStringLiteral("Titular") : QStringLiteral("Filho"),
                 grau,
                 deficiencia,
                 QString::number(1 + i % qMax(1, m_t.bairros)),
                 digitos(8),
                 ruas.at(sorteia(0, 3)) + QStringLiteral(" das Flores %1").arg(sorteia(1, 300)),
                 QString::number(sorteia(1, 2000)),
                 QStringLiteral("N"),
                 QStringLiteral("casa %1").arg(sorteia(1, 3)),
                 QStringLiteral("perto da praça"),
                 QStringLiteral("-23.5%1,-46.6%1").arg(sorteia(100, 999)),
                 QString()});
            insere(qg, cg,
                   {codigo, QStringLiteral("0%1").arg(sorteia(1, 6)), QStringLiteral("Profissão"),
                    grau, sorteia(0, 1) ? QStringLiteral("S") : QStringLiteral("N"), deficiencia,
                    QStringLiteral("p%1@exemplo").arg(i)});
            // About six people in ten get a row of conditions; the others have none at all, rather
            // than a row of negatives.
            if (sorteia(0, 9) < 6) {
                QStringList v{codigo};
                for (int c = 0; c < condicoes.size(); ++c)
                    v << (sorteia(0, 1) ? QStringLiteral("Sim") : QStringLiteral("Não"));
                insere(qc, cc, v);
            }
            // One household row per head, under the head's own code, which is what the members
            // carry as their family.
            if (i == cabeca)
                insere(qf, cf,
                       {codigo, QString::number(sorteia(0, 3)), QStringLiteral("Sim"),
                        QStringLiteral("Não"), QStringLiteral("Própria"), QStringLiteral("Casa"),
                        QStringLiteral("3"), QString::number(sorteia(1, 8)), QStringLiteral("Sim"),
                        QStringLiteral("Rede"), QStringLiteral("Coletado"), QStringLiteral("g")});
        }
    }

    void visitas(HostQuery &q)
    {
        // The agent's territory is the first block of people.
        const int territorios = m_t.areas * m_t.microAreas;
        // Rounded down, so a drawn person is always inside the first block: 100000 / 20 gives
        // persons 1 to 5000. With fewer people than territories it falls back to person 1.
        const int noTerritorio = qMax(1, m_t.pessoas / territorios);
        const QStringList cv{QStringLiteral("numfaa"),
                             QStringLiteral("codunidade"),
                             QStringLiteral("codpessoa"),
                             QStringLiteral("data"),
                             QStringLiteral("hora"),
                             QStringLiteral("especieatend"),
                             QStringLiteral("motivo"),
                             QStringLiteral("tipoconsulta"),
                             QStringLiteral("codprofissional"),
                             QStringLiteral("atendido"),
                             QStringLiteral("desfechovisita"),
                             QStringLiteral("usuario"),
                             QStringLiteral("datalanc"),
                             QStringLiteral("gpsinsert")};
        const QStringList ct{QStringLiteral("numfaa"), QStringLiteral("codunidade"),
                             QStringLiteral("codpessoa"), QStringLiteral("peso"),
                             QStringLiteral("altura")};
        const QStringList cm{QStringLiteral("numfaa"), QStringLiteral("codunidade"),
                             QStringLiteral("codmotivo")};
        HostTransaction &tr = *q.transaction();
        HostQuery qt(&m_db, &tr);
        HostQuery qm(&m_db, &tr);
        prepara(q, QStringLiteral("faa"), cv);
        prepara(qt, QStringLiteral("triagens"), ct);
        prepara(qm, QStringLiteral("faamotvisitas"), cm);
        for (int i = 1; i <= m_t.visitas; ++i) {
            // The padded counter keeps the numbers distinct and of equal length up to 9999999
            // visits: i = 1 gives "20240000001".
            const QString numFaa = QStringLiteral("2024%1").arg(i, 7, 10, QChar(u'0'));
            const QString pessoa = QString::number(sorteia(1, noTerritorio));
            const QString data = QDate(2024, sorteia(1, 3), sorteia(1, 28)).toString(Qt::ISODate);
            // The hour has no leading zero, as in "7:10:00", while minutes start at 10 and so
            // always have two digits. One visit in ten, on average, has its kind written in mixed
            // case.
            insere(q, cv,
                   {numFaa, QStringLiteral("1"), pessoa, data,
                    QStringLiteral("%1:%2:00").arg(sorteia(7, 18)).arg(sorteia(10, 59)),
                    sorteia(0, 9) ? QStringLiteral("VISITA") : QStringLiteral("Visita"),
                    QStringLiteral("Acompanhamento"), QStringLiteral("Domiciliar"),
                    QStringLiteral("10"), QStringLiteral("Sim"), QStringLiteral("Realizada"),
                    QStringLiteral("AGENTE"), data + QStringLiteral(" 10:30:00"),
                    QStringLiteral("g")});
            // About half the visits get measurements, written with a decimal comma: weights such
            // as "70,5" and heights from "1,10" to "1,99".
            if (sorteia(0, 1))
                insere(qt, ct,
                       {numFaa, QStringLiteral("1"), pessoa,
                        QStringLiteral("%1,%2").arg(sorteia(3, 120)).arg(sorteia(0, 9)),
                        QStringLiteral("1,%1").arg(sorteia(10, 99))});
            // Zero is a possible result, leaving a visit without reasons. Each reason is drawn
            // independently from 1 to 40, so one visit may draw the same code twice.
            const int motivos = sorteia(0, 3);
            for (int m = 0; m < motivos; ++m)
                insere(qm, cm, {numFaa, QStringLiteral("1"), QString::number(sorteia(1, 40))});
        }
    }

    HostDatabase &m_db;
    TamanhoMunicipio m_t;
    std::mt19937 m_rng;
};

} // namespace MunicipioSintetico
