/*
 * Builds the name of an agent's database file from the municipality's number and the agent's card,
 * refusing parts that could lead out of the folder. NomeArquivoMobile reads the number from the
 * host and hands it to MontaNomeArquivoMobile, which checks both parts with NomeArquivoSeguro
 * before joining them.
 */
#include "mobile/NomeArquivo.h"

#include "base/Erro.h"
#include "context/DM.h"

namespace {

// The category also covers DEL (0x7F) and the range 0x80 to 0x9F, which the first test misses.
bool controle(QChar c)
{
    return c.unicode() < 0x20 || c.category() == QChar::Other_Control;
}

// The value as the operator should read it in a message: control characters made visible.
QString visivel(const QString &valor)
{
    QString texto;
    for (const QChar c : valor) {
        if (controle(c))
            texto += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            texto += c;
    }
    return texto;
}

} // namespace

bool NomeArquivoSeguro(const QString &parte)
{
    // An empty part passes, and two dots are refused anywhere, as in "a..b".
    if (parte == u"." || parte.contains(u".."))
        return false;
    for (const QChar c : parte) {
        if (c == u'/' || c == u'\\' || c == u':' || controle(c))
            return false;
    }
    return true;
}

QString MontaNomeArquivoMobile(const QString &cgc, const QString &cns)
{
    // The cut comes before the removal: "12.345.678/0001-90" gives "12.345.678" and then
    // "12345678", while "12345678/0001-90" gives "123456780".
    QString prefixo = cgc.left(10);
    prefixo.remove(u'.');
    prefixo.remove(u'/');
    if (!NomeArquivoSeguro(prefixo))
        throw Erro(QStringLiteral("O CNPJ (cgc) da prefeitura não pode ser usado como nome de "
                                  "arquivo: \"%1\"")
                       .arg(visivel(cgc)));
    if (!NomeArquivoSeguro(cns))
        throw Erro(QStringLiteral("O cartão SUS do profissional não pode ser usado como nome de "
                                  "arquivo: \"%1\"")
                       .arg(visivel(cns)));
    return prefixo + u'_' + cns + QStringLiteral(".db");
}

QString NomeArquivoMobile(TDM &dm, const QString &cns)
{
    HostQuery &q = dm.consultaHost({QStringLiteral("select cgc from prefeitura")});
    q.open();
    const QString cgc = q.fieldByName(QStringLiteral("cgc"));
    q.close();
    return MontaNomeArquivoMobile(cgc, cns);
}
