#include "import/Sequencias.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "context/DM.h"
#include "import/Importacao.h"
#include "sql/NumeracaoFaa.h"

using namespace Qt::StringLiterals;

namespace {

QString maior(HostQuery &q, const QString &campo)
{
    q.open();
    q.first();
    const QString valor = q.fieldByName(campo);
    q.close();
    return valor;
}

} // namespace

QString CodigosPessoa::proximo(Importacao &imp)
{
    if (!m_maior.isEmpty()) {
        HostQuery &acima =
            imp.consulta({u"select max(codigo) as codigo from pessoas where codigo >= :pcodigo"_s});
        acima.paramByName(u"pcodigo"_s).setAsString(m_maior);
        const QString codigo = maior(acima, u"codigo"_s);
        if (!codigo.isEmpty())
            return QString::number(codigo.toLongLong() + 1);
    }
    HostQuery &todos = imp.consulta({u"select coalesce(max(codigo+1),0) as codigo from pessoas"_s});
    return maior(todos, u"codigo"_s);
}

QString NumerosFaa::proximo(Importacao &imp)
{
    const QString prefixo = PrefixoNumFaa(imp.relogio().date());
    QString numero;
    if (!m_maior.isEmpty() && prefixo == m_prefixo) {
        // The texts from the greatest number up to the end of the month's prefix: the same as
        // "like prefix%" there, in a form the key's index can bound on both sides.
        const QString limite = prefixo.left(5) + QChar(prefixo.at(5).unicode() + 1);
        HostQuery &acima = imp.consulta({u"select max(NumFAA) as NumFAA from FAA"_s,
                                         u"where numfaa >= :pnumfaa and numfaa < :plimite"_s,
                                         u"AND CHAR_LENGTH(TRIM(NUMFAA))=11"_s});
        acima.paramByName(u"pnumfaa"_s).setAsString(m_maior);
        acima.paramByName(u"plimite"_s).setAsString(limite);
        const QString maiorAcima = maior(acima, u"NumFAA"_s);
        if (!maiorAcima.isEmpty()) {
            m_maior = maiorAcima;
            numero = NumFaaSeguinte(prefixo, maiorAcima);
        }
    }
    if (numero.isEmpty()) {
        // The first number of the run, a new month, or the greatest number gone: the whole month.
        numero = ProximoNumFaa(imp.dm.IBQuery2, imp.relogio().date());
        m_maior = imp.dm.IBQuery2.fieldByName(u"NumFAA"_s);
        m_prefixo = prefixo;
        imp.dm.IBQuery2.close();
    }
    if (!m_piso.isEmpty() && m_piso.startsWith(prefixo) && numero <= m_piso)
        numero = NumFaaSeguinte(prefixo, m_piso);
    return numero;
}
