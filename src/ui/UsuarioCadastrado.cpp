#include "ui/UsuarioCadastrado.h"

#include "base/Criptografia.h"
#include "context/DM.h"

using namespace Qt::StringLiterals;

namespace {

// The host compares the stored name upper-cased; only a to z of the typed one are.
QString maiusculasAZ(QString texto)
{
    for (QChar &c : texto) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return texto;
}

} // namespace

bool UsuarioCadastrado(TDM &dm, const QString &usuario, const QString &senha)
{
    HostQuery &q =
        dm.consultaHost({u"select * from Usuarios where Upper(Usuario) = :pusuario and (Senha = "
                         u":psenha or Senha = :psenha2 )"_s});
    // The stored password may be scrambled or plain. The host's users table has always held
    // the plain scrambler's form, never the INI files' variant.
    q.paramByName(u"pusuario"_s).setAsString(maiusculasAZ(usuario));
    q.paramByName(u"psenha"_s)
        .setAsString(Criptografa(senha, dm.configuracao().chaveCriptografia()));
    q.paramByName(u"psenha2"_s).setAsString(senha);
    q.open();
    q.fetchAll();
    q.first();
    const bool achou = !q.isEmpty();
    // Nothing is kept open while the operator works: a transaction left active for hours
    // holds back the host database's garbage collection.
    q.close();
    if (dm.IBTransaction.inTransaction())
        dm.IBTransaction.rollback();
    return achou;
}
