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
    QString &maiorConhecido = imp.dm.maiores.codigoPessoa;
    if (!maiorConhecido.isEmpty()) {
        HostQuery &acima =
            imp.consulta({u"select max(codigo) as codigo from pessoas where codigo >= :pcodigo"_s});
        acima.paramByName(u"pcodigo"_s).setAsString(maiorConhecido);
        const QString codigo = maior(acima, u"codigo"_s);
        if (!codigo.isEmpty()) {
            maiorConhecido = codigo;
            return QString::number(codigo.toLongLong() + 1);
        }
    }
    HostQuery &todos = imp.consulta({u"select coalesce(max(codigo+1),0) as codigo from pessoas"_s});
    const QString proximo = maior(todos, u"codigo"_s);
    // An empty table leaves nothing to look from.
    maiorConhecido =
        proximo.toLongLong() > 0 ? QString::number(proximo.toLongLong() - 1) : QString();
    return proximo;
}

void CodigosPessoa::usado(Importacao &imp, const QString &codigo)
{
    imp.dm.maiores.codigoPessoa = codigo;
}

QString NumerosFaa::proximo(Importacao &imp)
{
    MaioresConhecidos &m = imp.dm.maiores;
    const QString prefixo = PrefixoNumFaa(imp.relogio().date());
    QString numero;
    if (!m.numFaa.isEmpty() && prefixo == m.prefixoNumFaa) {
        // The texts from the greatest number up to the end of the month's prefix: the same as
        // "like prefix%" there, in a form the key's index can bound on both sides.
        const QString limite = prefixo.left(5) + QChar(prefixo.at(5).unicode() + 1);
        HostQuery &acima = imp.consulta({u"select max(NumFAA) as NumFAA from FAA"_s,
                                         u"where numfaa >= :pnumfaa and numfaa < :plimite"_s,
                                         u"AND CHAR_LENGTH(TRIM(NUMFAA))=11"_s});
        acima.paramByName(u"pnumfaa"_s).setAsString(m.numFaa);
        acima.paramByName(u"plimite"_s).setAsString(limite);
        const QString maiorAcima = maior(acima, u"NumFAA"_s);
        if (!maiorAcima.isEmpty()) {
            m.numFaa = maiorAcima;
            numero = NumFaaSeguinte(prefixo, maiorAcima);
        }
    }
    if (numero.isEmpty()) {
        // The first number of the program on this host, a new month, or the greatest number
        // gone: the whole month.
        numero = ProximoNumFaa(imp.dm.IBQuery2, imp.relogio().date());
        m.numFaa = imp.dm.IBQuery2.fieldByName(u"NumFAA"_s);
        m.prefixoNumFaa = prefixo;
        imp.dm.IBQuery2.close();
    }
    if (!m_piso.isEmpty() && m_piso.startsWith(prefixo) && numero <= m_piso)
        numero = NumFaaSeguinte(prefixo, m_piso);
    return numero;
}

void NumerosFaa::usado(Importacao &imp, const QString &numero)
{
    imp.dm.maiores.numFaa = numero;
    imp.dm.maiores.prefixoNumFaa = numero.left(6);
}
