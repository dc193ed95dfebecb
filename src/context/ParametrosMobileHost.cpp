#include "context/ParametrosMobileHost.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "sql/Construtores.h"
#include "sql/Redefine.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

struct Coluna
{
    QString nome;
    QString valor;
};

// Both saves name no matching column, so the server matches row 1 on the table's primary
// key: it is updated when it exists, otherwise inserted with the other group's columns null.
void grava(TDM &dm, const QList<Coluna> &colunas)
{
    HostTransaction &tr = dm.IBTransaction;
    HostQuery &q = dm.IBQuery1;
    DesfazAoSair saida(tr);
    dm.reconectaHost();
    tr.restart();
    Redefine(q, {u"update or insert into ParametrosMobile("_s, u"values("_s});
    bool adicionado = false;
    AdicionaCampoInsert(q, adicionado, u"Lancamento"_s, u"1"_s, TipoCampo::Inteiro);
    for (const Coluna &c : colunas)
        AdicionaCampoInsert(q, adicionado, c.nome, c.valor, TipoCampo::Texto);
    q.sql()[0] += u')';
    q.sql()[1] += u");"_s;
    q.execSql();
    saida.confirma();
}

} // namespace

void CarregaParametrosMobile(TDM &dm, ParametrosMobile &parametros)
{
    HostTransaction &tr = dm.IBTransaction;
    HostQuery &q = dm.IBQuery1;
    DesfazAoSair saida(tr);
    tr.restart();
    Redefine(q, {u"select * from ParametrosMobile"_s});
    q.open();
    q.fetchAll();
    q.first();

    // Each field is set as soon as it is read: a failure keeps what was read before it.
    parametros.HoraAgendamento1 = q.fieldByName(u"HoraAgendamento1"_s);
    parametros.HoraAgendamento2 = q.fieldByName(u"HoraAgendamento2"_s);
    parametros.HoraAgendamento3 = q.fieldByName(u"HoraAgendamento3"_s);
    parametros.IncluirTodasAreas = OpcaoMarcada(q.fieldByName(u"IncluirTodasAreas"_s));
    parametros.IncluirTodasMicro = OpcaoMarcada(q.fieldByName(u"IncluirTodasMicro"_s));

    // The card columns came later; a host database made before them still loads.
    const auto cartao = [&q](const QString &coluna, bool padrao) {
        try {
            return OpcaoMarcada(q.fieldByName(coluna));
        } catch (const Erro &) {
            return padrao;
        }
    };
    // Checking "Todos os Cartões" ticks the 7 and 8 boxes, but both are read next, so
    // their stored values win.
    parametros = DefineCartaoSusTodos(parametros, cartao(u"CartaoSusTodos"_s, false));
    parametros.CartaoSus7 = cartao(u"CartaoSus7"_s, true);
    parametros.CartaoSus8 = cartao(u"CartaoSus8"_s, true);
    parametros.CartaoSusBranco = cartao(u"CartaoSusBranco"_s, true);
    parametros.CartaoSusBloqAlt = cartao(u"CartaoSusBloqAlt"_s, true);
    parametros.CartaoSusBloqInc = cartao(u"CartaoSusBloqInc"_s, true);

    q.close();
    saida.desfaz();
}

void GravaAgendamento(TDM &dm, const ParametrosMobile &parametros)
{
    grava(dm, {{u"HoraAgendamento1"_s, parametros.HoraAgendamento1},
               {u"HoraAgendamento2"_s, parametros.HoraAgendamento2},
               {u"HoraAgendamento3"_s, parametros.HoraAgendamento3}});
}

void GravaOpcoesExportacao(TDM &dm, const ParametrosMobile &parametros)
{
    grava(dm, {{u"IncluirTodasAreas"_s, TextoOpcao(parametros.IncluirTodasAreas)},
               {u"IncluirTodasMicro"_s, TextoOpcao(parametros.IncluirTodasMicro)},
               {u"CartaoSusTodos"_s, TextoOpcao(parametros.CartaoSusTodos)},
               {u"CartaoSus7"_s, TextoOpcao(parametros.CartaoSus7)},
               {u"CartaoSus8"_s, TextoOpcao(parametros.CartaoSus8)},
               {u"CartaoSusBranco"_s, TextoOpcao(parametros.CartaoSusBranco)},
               {u"CartaoSusBloqAlt"_s, TextoOpcao(parametros.CartaoSusBloqAlt)},
               {u"CartaoSusBloqInc"_s, TextoOpcao(parametros.CartaoSusBloqInc)}});
}
