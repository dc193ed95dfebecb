/*
 * Makes a stamp, writes it into a mobile database and reads it back to tell which sent file a
 * database came from. NovaGeracao builds the stamp, CarimbaGeracao stores it as a single row, and
 * LeGeracao returns it or nothing; LeGeracaoDoArquivo does the same through a connection of its
 * own.
 */
#include "mobile/GeracaoMobile.h"

#include "base/Erro.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

Geracao NovaGeracao(const QDateTime &agora)
{
    const QDateTime utc = agora.toUTC();
    // Padding keeps the id at a fixed width: a random 0xab12 at 10:30:12.123 UTC on 3 January 2027
    // gives 20270103T103012123-0000ab12.
    const QString aleatorio =
        QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
    return {utc.toString(u"yyyyMMddTHHmmsszzz"_s) + u'-' + aleatorio, utc};
}

void CarimbaGeracao(MobileConnection &conexao, const Geracao &geracao)
{
    MobileQuery cria(&conexao);
    cria.sql() << u"create table if not exists IntegradorGeracao (Geracao text, Momento text)"_s;
    cria.execSql();
    // A file that was stamped before keeps its table, so the old row is deleted first; LeGeracao
    // reads only the first row and could otherwise return the old stamp.
    MobileQuery apaga(&conexao);
    apaga.sql() << u"delete from IntegradorGeracao"_s;
    apaga.execSql();
    MobileQuery q(&conexao);
    q.sql() << u"insert into IntegradorGeracao (Geracao, Momento) values (:pgeracao, :pmomento)"_s;
    q.paramByName(u"pgeracao"_s).setAsString(geracao.id);
    // Milliseconds since 1970 (UTC): no time zone to read wrongly on another machine.
    q.paramByName(u"pmomento"_s).setAsString(QString::number(geracao.momento.toMSecsSinceEpoch()));
    q.execSql();
}

std::optional<Geracao> LeGeracao(MobileConnection &conexao)
{
    try {
        MobileQuery q(&conexao);
        q.sql() << u"select Geracao, Momento from IntegradorGeracao"_s;
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        bool numero = false;
        const qint64 ms = q.fieldByName(u"Momento"_s).toLongLong(&numero);
        const Geracao g{q.fieldByName(u"Geracao"_s), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
        q.close();
        // A stamp counts only when both halves are usable: text that is not a number in Momento
        // would otherwise pass as the moment 0, in 1970.
        if (g.id.isEmpty() || !numero)
            return std::nullopt;
        return g;
    } catch (const Erro &) {
        // No such table: a file without a stamp.
        return std::nullopt;
    }
}

std::optional<Geracao> LeGeracaoDoArquivo(const QString &arquivo)
{
    try {
        MobileConnection c;
        c.setParam(u"DriverID"_s, u"SQLite"_s);
        c.setParam(u"Database"_s, arquivo);
        c.open();
        std::optional<Geracao> g = LeGeracao(c);
        c.close();
        return g;
    } catch (const Erro &) {
        // LeGeracao handles its own errors, so this covers the opening and closing of the
        // connection.
        return std::nullopt;
    }
}

QString MomentoDaGeracao(const Geracao &geracao)
{
    return geracao.momento.toLocalTime().toString(u"dd/MM/yyyy hh:mm:ss"_s);
}
