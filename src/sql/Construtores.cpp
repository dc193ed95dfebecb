/*
 * Grows insert and update statements one column at a time. ValorCampoInsert or ValorCampoUpdate
 * decides how each text is written, and the result goes into the caller's SQL lines as a literal
 * or as a marker whose parameter is bound at once. Both inserts share adicionaInsert and differ
 * only in the destination they pass.
 */
#include "sql/Construtores.h"

#include "base/Erro.h"
#include "db/HostQuery.h"
#include "db/MobileQuery.h"
#include "sql/ValorCampo.h"

using namespace Qt::StringLiterals;

namespace {

void defineParametro(ComandoSql &q, const QString &campo, TipoParametro tipo, const QString &valor)
{
    // The marker is already in the statement, so the SQL fragment stays empty: vincula uses only
    // the type and the value.
    FormaParametrizada{{}, false, tipo, valor}.vincula(q, u"p"_s + campo);
}

void adicionaInsert(BancoDestino banco, ComandoSql &q, bool &adicionado, const QString &campo,
                    const QString &valor, TipoCampo tipo)
{
    QStringList &linhas = q.sql();
    if (linhas.size() < 2)
        throw Erro(
            u"O comando de inclusão precisa de duas linhas para receber o campo %1."_s.arg(campo));
    // Worked out before either line is touched, so an invalid value raises with the statement
    // unchanged.
    const ValorCampo v = ValorCampoInsert(banco, campo, valor, tipo);
    if (adicionado) {
        linhas[0] += u',';
        linhas[1] += u',';
    }
    // An unknown code still leaves its comma, so the statement fails when it runs.
    if (v.forma != ValorCampo::Forma::Nenhum) {
        // With "insert into T(Id" and "values(1", a text column Nome leaves "insert into
        // T(Id,Nome" and "values(1,:pNome".
        linhas[0] += campo;
        linhas[1] += v.sql(campo);
        if (v.forma == ValorCampo::Forma::Parametro)
            defineParametro(q, campo, v.tipo, valor);
    }
    adicionado = true;
}

} // namespace

void AdicionaCampoInsert(HostQuery &q, bool &adicionado, const QString &campo, const QString &valor,
                         TipoCampo tipo)
{
    adicionaInsert(BancoDestino::Host, q, adicionado, campo, valor, tipo);
}

void AdicionaCampoInsertMobile(MobileQuery &q, bool &adicionado, const QString &campo,
                               const QString &valor, TipoCampo tipo)
{
    adicionaInsert(BancoDestino::Mobile, q, adicionado, campo, valor, tipo);
}

void AdicionaCampoUpdate(HostQuery &q, bool &adicionado, const QString &campo, const QString &valor,
                         TipoCampo tipo)
{
    const ValorCampo v = ValorCampoUpdate(campo, valor, tipo);
    if (v.forma == ValorCampo::Forma::Nenhum)
        return;
    // The comma opens the new line instead of ending the previous one, so the last column needs no
    // trimming.
    q.sql().append((adicionado ? u","_s : QString()) + campo + u'=' + v.sql(campo));
    if (v.forma == ValorCampo::Forma::Parametro)
        defineParametro(q, campo, v.tipo, valor);
    adicionado = true;
}
