/*
 * Values read from a tablet row are checked and put into the form the host writes take. Campo is
 * the strict reader and ValorSeHouver the lenient one, while the two converters take text already
 * read and use the column name only in their messages. Refused values raise Erro with
 * Natureza::Valor; a missing column raises it without that nature.
 */
#include "import/CamposTablet.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "db/MobileQuery.h"
#include "import/Localiza.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString Campo(const MobileQuery &registro, const QString &coluna)
{
    if (!TemCampo(registro, coluna))
        throw Erro(u"O arquivo do tablet não tem a coluna %1."_s.arg(coluna));
    // The host would receive another text than the file holds.
    if (registro.textoInvalido(coluna))
        throw Erro(u"Texto que não é UTF-8 válido na coluna %1 do tablet."_s.arg(coluna),
                   Erro::Natureza::Valor);
    return registro.fieldByName(coluna);
}

LinhaMobile LinhaDoTablet(const MobileQuery &registro)
{
    LinhaMobile l;
    for (const QString &nome : registro.fieldNames()) {
        const QString chave = nome.toLower();
        // A join can return one name twice; the later column is dropped, not merged.
        if (!l.contains(chave))
            l.insert(chave, registro.fieldByName(nome));
    }
    return l;
}

QString ValorSeHouver(const MobileQuery &registro, const QString &coluna)
{
    return TemCampo(registro, coluna) ? registro.fieldByName(coluna) : QString();
}

bool TemCampo(const MobileQuery &registro, const QString &coluna)
{
    return registro.temCampo(coluna);
}

QString DataDoTablet(const QString &valor, const QString &coluna)
{
    // The converted text is what gets validated, but the message quotes the value as the tablet
    // wrote it.
    const QString data = DataDiaMesAno(valor);
    if (!textoParaData(data).isValid()) {
        if (valor.isEmpty())
            throw Erro(u"Data em branco na coluna %1 do tablet."_s.arg(coluna),
                       Erro::Natureza::Valor);
        throw Erro(u"Data inválida na coluna %1 do tablet: \"%2\"."_s.arg(coluna, valor),
                   Erro::Natureza::Valor);
    }
    return data;
}

QString InteiroDoTablet(const QString &valor, const QString &coluna)
{
    // Digits only: " 12 " gives "12" and "007" stays "007", while "-1" and "1.0" raise. Size is
    // not checked here.
    static const QRegularExpression inteiro(QRegularExpression::anchoredPattern(u"[0-9]+"_s));
    const QString numero = valor.trimmed();
    if (numero.isEmpty() || inteiro.match(numero).hasMatch())
        return numero;
    throw Erro(u"Número inválido na coluna %1 do tablet: \"%2\"."_s.arg(coluna, valor),
               Erro::Natureza::Valor);
}
