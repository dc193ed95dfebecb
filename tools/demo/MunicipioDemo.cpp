/*
 * Builds a demo deployment from nothing: a host database from the schema script, two mobile files,
 * and the ini entries that tie them together. CriaMunicipioDemo drives it, and criaBanco does the
 * host part: it creates the file, runs the script, lets the generator fill the tables, then
 * adjusts the result by SQL. Those adjustments share one query and one transaction and rely on
 * rows and code ranges the generator has already produced, so they must come after it. The ini
 * files are written last, once the databases they name have been made.
 */
#include "MunicipioDemo.h"

#include "base/Erro.h"
#include "base/Ini.h"
#include "fixtures/MunicipioSintetico.h"
#include "mobile/ModeloMobile.h"
#include "transfer/ContaConexao.h"

#include <random>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Used to create the database, to connect to it and as the Usuario entry of the deployment ini, so
// the three stay in agreement.
const QString Usuario = u"SYSDBA"_s;

// Runs one complete statement with its values already in the text. The query is reused, and sql()
// << adds a line, so without the clear each statement would be joined to the one before it.
void executa(HostQuery &q, const QString &sql)
{
    q.close();
    q.clearSql();
    q.sql() << sql;
    q.execSql();
}

// The agents: the generator's professional 10 (micro-area 1) and three more, in the order the
// batch run meets them.
void agentes(HostQuery &q)
{
    // An update, not an insert: professional 10 must already exist, or this changes no row and
    // raises no error.
    executa(q, u"update profissionais set nome = 'Ana Souza', codprocedimento = '0101030029', "
               "SincronizarTablet = 'Sim', PodeEnviarTablet = 'Não' where codigo = 10"_s);
    struct Agente
    {
        int codigo;
        // A null cns (not merely an empty one) marks an agent without a card number.
        QString nome, cns, login, microArea, marcado;
    };
    const QList<Agente> outros{
        {11, u"Bruno Lima"_s, QString(), u"ACS.BRUNO"_s, u"2"_s, u"Sim"_s},
        {12, u"Carla Dias"_s, u"700000000000003"_s, u"ACS.CARLA"_s, u"3"_s, u"Sim"_s},
        {13, u"Davi Rocha"_s, u"700000000000004"_s, u"ACS.DAVI"_s, u"3"_s, u"Não"_s},
    };
    for (const Agente &a : outros) {
        // The login goes in first because the professional's row refers to it in its usuario
        // column.
        executa(q, u"insert into usuarios (usuario, senha) values ('%1', 'demo')"_s.arg(a.login));
        // The quotes around the card number are added with the value, not in the template, so that
        // a null cns gives the SQL keyword null. Bruno's row gets null, Carla's gets
        // '700000000000003'.
        executa(q, u"insert into profissionais (codigo, nome, cns, usuario, codunidade, area, "
                   "microarea, codprocedimento, SincronizarTablet, PodeEnviarTablet) values "
                   "(%1, '%2', %3, '%4', 1, '1', '%5', '0101030029', '%6', 'Não')"_s.arg(
                       QString::number(a.codigo), a.nome,
                       a.cns.isNull() ? u"null"_s : u'\'' + a.cns + u'\'', a.login, a.microArea,
                       a.marcado));
    }
}

// Neighbourhoods named as a town names them (the generator numbers them).
void bairros(HostQuery &q, int quantos)
{
    const QStringList nomes{u"Centro"_s,           u"Vila Nova"_s,     u"Jardim das Flores"_s,
                            u"São José"_s,         u"Boa Vista"_s,     u"Santa Luzia"_s,
                            u"Alto da Colina"_s,   u"Vila Operária"_s, u"Parque do Lago"_s,
                            u"Jardim América"_s,   u"Bela Vista"_s,    u"Cohab"_s,
                            u"Vila Esperança"_s,   u"Morada do Sol"_s, u"Santo Antônio"_s,
                            u"Jardim Primavera"_s, u"Vila Rica"_s,     u"Nossa Senhora Aparecida"_s,
                            u"Planalto"_s,         u"Recanto Verde"_s};
    // Codes start at 1 and the list at 0: code 1 becomes Centro, code 20 Recanto Verde, and a code
    // 21 would wrap round to Centro.
    for (int i = 1; i <= quantos; ++i)
        executa(q, u"update bairros set nome = '%1' where codigo = %2"_s.arg(
                       nomes.at((i - 1) % nomes.size()), QString::number(i)));
}

// Visits of the last 80 days to the people of micro-areas 1 and 3, numbered as the host numbers
// them (year, month and a five-digit sequence of the month).
void visitasRecentes(HostQuery &q)
{
    // The fixed seed repeats the same people, day offsets and reasons on each run, while the dates
    // move with today. Adding or reordering a draw in the loop changes the values that follow it.
    std::mt19937 rng(2025);
    QHash<QString, int> sequencia;
    const QDate hoje = QDate::currentDate();
    for (int n = 0; n < 240; ++n) {
        const bool carla = n % 2 == 1;
        // Even turns draw people 1 to 1000 for professional 10, odd turns 2001 to 3000 for
        // professional 12. This assumes 1000 consecutive codes per micro-area, so it must change
        // along with the sizes set in criaBanco.
        const int pessoa = (carla ? 2001 : 1) + int(rng() % 1000);
        // The remainder is 0 to 79, so a visit falls between 1 and 80 days ago, never today.
        const QDate data = hoje.addDays(-1 - qint64(rng() % 80));
        const QString mes = data.toString(u"yyyyMM"_s);
        // A month not seen yet starts at 0 in the hash and is incremented before use: the first
        // visit of March 2025 would be 20250300001, the second 20250300002.
        const QString numFaa = mes + u"%1"_s.arg(++sequencia[mes], 5, 10, QChar(u'0'));
        executa(q, u"insert into faa (numfaa, codunidade, codpessoa, data, hora, especieatend, "
                   "motivo, tipoconsulta, codprofissional, atendido, desfechovisita, usuario, "
                   "datalanc) values ('%1', 1, %2, '%3', '10:00:00', 'VISITA', 'Acompanhamento', "
                   "'Domiciliar', %4, 'Sim', 'Visita realizada', '%5', '%3')"_s.arg(
                       numFaa, QString::number(pessoa), data.toString(Qt::ISODate),
                       carla ? u"12"_s : u"10"_s, carla ? u"ACS.CARLA"_s : u"AGENTE"_s));
        // One visit in three gets a reason, with a code from 1 to 40: 80 of the 240, split evenly
        // between the two agents as n alternates parity.
        if (n % 3 == 0)
            executa(q, u"insert into faamotvisitas (numfaa, codunidade, codmotivo) values "
                       "('%1', 1, %2)"_s.arg(numFaa, QString::number(1 + int(rng() % 40))));
    }
}

void criaBanco(const QString &caminho)
{
    HostDatabase::createDatabase(caminho, Usuario, u"masterkey"_s);
    QFile script(QStringLiteral(QUELO_SCHEMA_DIR "/host.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw Erro(u"Não foi possível ler %1."_s.arg(script.fileName()));
    HostDatabase db;
    db.setDatabaseName(caminho);
    db.setParam(u"user_name"_s, Usuario);
    db.executeScript(QString::fromUtf8(script.readAll()));
    // The script run may or may not leave the connection open; the generator is handed this same
    // connection next.
    if (!db.connected())
        db.open();

    TamanhoMunicipio tamanho;
    // 3000 people over 3 micro-areas gives the blocks of 1000 that visitasRecentes draws from.
    tamanho.pessoas = 3000;
    tamanho.areas = 1;
    tamanho.microAreas = 3;
    tamanho.visitas = 300;
    tamanho.bairros = 20;
    tamanho.localidades = 30;
    tamanho.ceps = 200;
    MunicipioSintetico::Gerador(db, tamanho).gera();

    HostTransaction tr(&db);
    HostQuery q(&db, &tr);
    bairros(q, tamanho.bairros);
    // Must precede visitasRecentes, whose visits name professional 12, inserted here.
    agentes(q);
    visitasRecentes(q);
    executa(q, u"insert into ParametrosMobile (Lancamento, HoraAgendamento1, HoraAgendamento2, "
               "HoraAgendamento3, IncluirTodasAreas, IncluirTodasMicro, CartaoSusTodos, "
               "CartaoSus7, CartaoSus8, CartaoSusBranco, CartaoSusBloqAlt, CartaoSusBloqInc) "
               "values (1, '07:30', '12:30', '  :  ', 'Não', 'Não', 'Sim', 'Sim', 'Sim', 'Sim', "
               "'Não', 'Não')"_s);
    // The query is closed before its transaction ends, and the commit makes all the adjustments
    // above permanent together.
    q.close();
    tr.commit();
    db.close();
}

} // namespace

void CriaMunicipioDemo(const QString &pasta, const ContaFtp &conta)
{
    const QDir dir(pasta);
    const QString host = dir.filePath(u"host.fdb"_s);
    const QString modelo = dir.filePath(u"quelo_modelo.db"_s);
    const QString recebido = dir.filePath(u"recebido.db"_s);
    criaBanco(host);
    CriaModeloMobile(modelo);
    // The received file starts with the same structure as the template, made by the same call.
    CriaModeloMobile(recebido);

    const Configuracao configuracao(pasta);
    // The paths are stored as built from pasta, so a relative folder gives relative entries.
    GravaIni(configuracao.arquivoConfig(), u"GERAL"_s, u"Database"_s, host);
    GravaIni(configuracao.arquivoConfig(), u"GERAL"_s, u"DatabaseMobile"_s, recebido);
    GravaIni(configuracao.arquivoConfig(), u"GERAL"_s, u"DatabaseMobile_modelo"_s, modelo);
    GravaContaFtp(configuracao, conta.usuario, conta.senha, conta.host);
    GravaIni(configuracao.arquivoImplantacao(), u"Banco"_s, u"Usuario"_s, Usuario);
}
