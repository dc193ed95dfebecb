/*
 * Matches what a tablet record names to rows of the host, either by the card, name and birth date
 * it carries or by codes already known from this run, earlier agreements and the sent file. The
 * statements come from imp.consulta, which keeps one query per text, so the lookups that need only
 * an answer close theirs, while LocalizaPessoa hands its query back still open. The professional
 * found is left in imp rather than returned.
 */
#include "import/Localiza.h"

#include "context/Painel.h"
#include "db/HostQuery.h"
#include "db/MobileQuery.h"
#include "import/BaseEnviada.h"
#include "import/CamposTablet.h"
#include "import/Importacao.h"
#include "mobile/RegrasExportacao.h"

using namespace Qt::StringLiterals;

QString DataDiaMesAno(const QString &data)
{
    // Taken by position alone: "2024/03/09" gives "09", "03" and "2024", so "09/03/2024".
    return data.mid(8, 2) + u'/' + data.mid(5, 2) + u'/' + data.left(4);
}

HostQuery &LocalizaPessoa(Importacao &imp, const QString &select, const MobileQuery &registro,
                          bool prefixado)
{
    const QString cartaosus = Campo(registro, u"cartaosus"_s);
    const QString p = prefixado ? u"p."_s : QString();
    // The export's stand-in for no birth date finds the person without one.
    const QString nascimento = Campo(registro, u"DtNascimentoT"_s);
    // Compared with what DataMobile gives for an empty date. The missing date needs a clause of
    // its own, since "= null" matches no row in SQL.
    const bool semNascimento = nascimento == DataMobile(QString());
    const QString porNome =
        (semNascimento ? u"(upper(%1nome) = :pnome and %1dtnascimento is null)"_s
                       : u"(upper(%1nome) = :pnome and %1dtnascimento = :pdtnascimento)"_s)
            .arg(p);
    const QString filtro = cartaosus.isEmpty()
                               ? u"where "_s + porNome
                               : u"where (%1cartaosus = :pcartaosus) or "_s.arg(p) + porNome;

    // The filter varies only with card or no card and birth date or none, so one select with one
    // prefix needs at most four statements; a parameter is bound below only when its clause is in
    // the text.
    HostQuery &q = imp.consulta({select, filtro});
    if (!cartaosus.isEmpty())
        q.paramByName(u"pcartaosus"_s).setAsString(cartaosus);
    q.paramByName(u"pnome"_s).setAsString(Campo(registro, u"nome"_s).toUpper());
    if (!semNascimento)
        q.paramByName(u"pdtnascimento"_s).setAsDate(DataDoTablet(nascimento, u"DtNascimentoT"_s));
    q.open();
    q.first();
    return q;
}

bool PessoaNoHostExiste(Importacao &imp, const QString &codigo)
{
    if (codigo.isEmpty())
        return false;
    HostQuery &q = imp.consulta({u"select codigo from pessoas where codigo = :pcodigo"_s});
    q.paramByName(u"pcodigo"_s).setAsString(codigo);
    q.open();
    const bool existe = !q.isEmpty();
    q.close();
    return existe;
}

QString PessoaConhecida(Importacao &imp, const QString &chave)
{
    if (chave.isEmpty())
        return {};
    const auto gravada = imp.pessoasGravadas.constFind(chave);
    if (gravada != imp.pessoasGravadas.cend())
        return *gravada;
    if (const std::optional<EstadoSincronia::Acordo> a =
            imp.acordo(EstadoSincronia::Pessoas, chave)) {
        // An agreed code that is no longer in the host does not end the search: control falls
        // through to the sent file.
        if (PessoaNoHostExiste(imp, a->codigo))
            return a->codigo;
    }
    if (imp.base && imp.base->pessoa(chave) && PessoaNoHostExiste(imp, chave))
        return chave;
    return {};
}

void LocalizaProfissional(Importacao &imp, const QString &usuario, bool avisa)
{
    HostQuery &q = imp.consulta({u"select * from profissionais where usuario = :pusuario"_s});
    q.paramByName(u"pusuario"_s).setAsString(usuario);
    q.open();
    q.first();
    // Copied out before the query is closed, because the test after the close still needs it.
    const QString codigo = q.fieldByName(u"codigo"_s);
    if (!codigo.isEmpty()) {
        imp.codProfissional = codigo;
        imp.codProcedimento = q.fieldByName(u"codprocedimento"_s);
    } else {
        imp.codProfissional.clear();
        imp.codProcedimento.clear();
    }
    q.close();
    if (codigo.isEmpty() && avisa) {
        imp.gravaMobile();
        imp.painel.mensagem(u"Por favor, altere o cadastro do profissional ("_s + usuario +
                                u"), adicionando o codigo de procedimento utilizador por ele!"_s,
                            QString(), Painel::Icone::Nenhum);
    }
}
