/*
 * Carries one import step over the tablet's records: the list is opened and read whole, each
 * position is shown, and each record is written under a savepoint. A refused value comes back as
 * text and costs one record; any other error goes up to the caller.
 */
#include "import/PercursoRegistros.h"

#include "context/DM.h"
#include "context/Painel.h"
#include "import/Importacao.h"

using namespace Qt::StringLiterals;

MobileQuery &AbreListaMobile(Importacao &imp, const QStringList &linhas, const QString &parametro,
                             const QString &oQue, int &total)
{
    MobileQuery &lista = imp.consultaMobile(linhas);
    lista.close();
    lista.paramByName(parametro).setAsString(QString());
    try {
        lista.open();
    } catch (const Erro &e) {
        throw Erro(ErroNoRegistro(u"ao ler %1 do tablet"_s.arg(oQue), e.mensagem()));
    }
    lista.fetchAll();
    lista.first();
    total = lista.recordCount();
    imp.painel.setProgressoRegistrosMaximo(total);
    return lista;
}

void MostraPosicao(Importacao &imp, int posicao)
{
    imp.painel.setProgressoRegistros(posicao);
    imp.painel.setPosicaoTransferencia(QString::number(posicao));
}

QString ErroNoRegistro(const QString &registro, const QString &mensagem)
{
    return u"Importação interrompida %1: %2"_s.arg(registro, mensagem);
}

std::optional<QString> GravaSeparando(Importacao &imp, const std::function<void()> &grava,
                                      Erro::Natureza *natureza)
{
    HostTransaction &tr = imp.dm.IBTransaction;
    constexpr const char *Ponto = "quelo_registro";
    tr.savepoint(Ponto);
    // Copied before `grava` runs because the savepoint undoes database work only, not counts kept
    // in memory.
    const Contagens antes = imp.contagens;
    imp.iniciaRegistro();
    try {
        grava();
    } catch (const Erro &e) {
        // The record is closed as failed before the error's kind is looked at, so a rethrown error
        // leaves it closed too.
        imp.concluiRegistro(false);
        if (!e.doValor())
            throw;
        tr.rollbackToSavepoint(Ponto);
        // What the record counted (its conflicts) was undone with it.
        imp.contagens = antes;
        // In SQL a rollback to a savepoint leaves the savepoint itself in place, so it is released
        // here as on success.
        tr.releaseSavepoint(Ponto);
        if (natureza)
            *natureza = e.natureza();
        return e.mensagem();
    }
    tr.releaseSavepoint(Ponto);
    imp.concluiRegistro(true);
    return std::nullopt;
}
