#include "import/Sequencias.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "context/DM.h"
#include "import/Importacao.h"
#include "sql/NumeracaoFaa.h"

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The first value of the statement's one column, or empty when it gives no row.
QString primeiro(HostQuery &q)
{
    q.open();
    const QString valor = q.isEmpty() ? QString() : q.field(0);
    q.close();
    return valor;
}

// The greatest person code, empty on an empty table. Found by walking the key's index from a
// few chosen codes (the first code from each one up: one entry read each time) instead of
// reading every code: doubling steps from the smallest code until none is that far up, then
// halving them. Some 2 x 32 look-ups on the largest host, the same answer as max(codigo).
QString maiorCodigoPessoa(Importacao &imp)
{
    const QString menor =
        primeiro(imp.consulta({u"select first 1 codigo from pessoas order by codigo"_s}));
    if (menor.isEmpty())
        return {};
    HostQuery &desde = imp.consulta(
        {u"select first 1 codigo from pessoas where codigo >= :pcodigo order by codigo"_s});
    qint64 codigo = menor.toLongLong();
    // No code of an integer column lies past its greatest value, which the parameter must hold.
    const qint64 teto = codigo > std::numeric_limits<qint32>::max()
                            ? std::numeric_limits<qint64>::max() / 4
                            : std::numeric_limits<qint32>::max();
    // The code from `a` up, if any: the invariant below is that none lies at `codigo + passo`
    // or past it once the doubling stops.
    const auto acima = [&](qint64 a) -> std::optional<qint64> {
        a = std::min(a, teto);
        if (a <= codigo)
            return std::nullopt;
        desde.paramByName(u"pcodigo"_s).setAsString(QString::number(a));
        const QString achado = primeiro(desde);
        if (achado.isEmpty())
            return std::nullopt;
        return achado.toLongLong();
    };
    qint64 passo = 1;
    while (const std::optional<qint64> c = acima(codigo + passo)) {
        codigo = *c;
        passo *= 2;
    }
    while (passo > 1) {
        passo /= 2;
        if (const std::optional<qint64> c = acima(codigo + passo))
            codigo = *c;
    }
    return QString::number(codigo);
}

// The greatest visit number from `desde` up and before `limite` (11 characters after
// trimming), empty when there is none.
QString maiorDesde(Importacao &imp, const QString &desde, const QString &limite)
{
    HostQuery &acima = imp.consulta({u"select max(NumFAA) as NumFAA from FAA"_s,
                                     u"where numfaa >= :pnumfaa and numfaa < :plimite"_s,
                                     u"AND CHAR_LENGTH(TRIM(NUMFAA))=11"_s});
    acima.paramByName(u"pnumfaa"_s).setAsString(desde);
    acima.paramByName(u"plimite"_s).setAsString(limite);
    return primeiro(acima);
}

// The greatest visit number of the month `prefixo` (11 characters after trimming), empty when
// there is none: the texts' maximum, as "like prefix%" finds it, read only from the greatest
// five-digit sequence that has a number from it up (a binary search, each step one entry of
// the key's index), so that a month of many numbers is not read whole.
QString maiorNumFaaDoMes(Importacao &imp, const QString &prefixo, const QString &limite)
{
    HostQuery &desde = imp.consulta({u"select first 1 numfaa from faa"_s,
                                     u"where numfaa >= :pnumfaa and numfaa < :plimite"_s,
                                     u"and char_length(trim(numfaa)) = 11 order by numfaa"_s});
    desde.paramByName(u"plimite"_s).setAsString(limite);
    const auto existe = [&](int sequencia) {
        desde.paramByName(u"pnumfaa"_s).setAsString(prefixo + ZerosEsquerdaInt(sequencia, 5));
        return !primeiro(desde).isEmpty();
    };
    QString inicio = prefixo;
    if (existe(0)) {
        // Some number from sequence `baixo` up, none from `alto` up (past the last one).
        int baixo = 0;
        int alto = 100000;
        while (alto - baixo > 1) {
            const int meio = (baixo + alto) / 2;
            (existe(meio) ? baixo : alto) = meio;
        }
        inicio = prefixo + ZerosEsquerdaInt(baixo, 5);
    }
    return maiorDesde(imp, inicio, limite);
}

// The texts from the month's prefix up to the next prefix: the same as "like prefix%", in a
// form the key's index can bound on both sides.
QString limiteDoMes(const QString &prefixo)
{
    return prefixo.left(5) + QChar(prefixo.at(5).unicode() + 1);
}

} // namespace

QString CodigosPessoa::proximo(Importacao &imp)
{
    QString &maiorConhecido = imp.dm.maiores.codigoPessoa;
    if (!maiorConhecido.isEmpty()) {
        HostQuery &acima =
            imp.consulta({u"select max(codigo) as codigo from pessoas where codigo >= :pcodigo"_s});
        acima.paramByName(u"pcodigo"_s).setAsString(maiorConhecido);
        const QString codigo = primeiro(acima);
        if (!codigo.isEmpty()) {
            maiorConhecido = codigo;
            return QString::number(codigo.toLongLong() + 1);
        }
    }
    maiorConhecido = maiorCodigoPessoa(imp);
    return maiorConhecido.isEmpty() ? u"0"_s : QString::number(maiorConhecido.toLongLong() + 1);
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
    // A number known of this month: looked for only from it up.
    if (m.numFaa.startsWith(prefixo)) {
        const QString maiorAcima = maiorDesde(imp, m.numFaa, limiteDoMes(prefixo));
        if (!maiorAcima.isEmpty()) {
            m.numFaa = maiorAcima;
            numero = NumFaaSeguinte(prefixo, maiorAcima);
        }
    }
    if (numero.isEmpty()) {
        // The first number of the program on this host, a new month, or the greatest number
        // gone: the month's greatest, found again.
        m.numFaa = maiorNumFaaDoMes(imp, prefixo, limiteDoMes(prefixo));
        numero = NumFaaSeguinte(prefixo, m.numFaa);
    }
    if (!m_piso.isEmpty() && m_piso.startsWith(prefixo) && numero <= m_piso)
        numero = NumFaaSeguinte(prefixo, m_piso);
    return numero;
}

void NumerosFaa::usado(Importacao &imp, const QString &numero)
{
    imp.dm.maiores.numFaa = numero;
}
