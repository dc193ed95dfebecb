/*
 * Reads and edits INI files as a list of lines, each holding its raw bytes beside the name and
 * value parsed from them. A read parses the whole file, locates the key and drops one pair of
 * quotes. A write checks its names and values first, parses the current content, changes or
 * inserts lines in the list, then joins the raw bytes into a new file that takes the old one's
 * place. Lines that are not edited go back byte for byte, since their parsed fields are never
 * written. Nothing is kept between calls, so each one reads the file again.
 */
#include "base/Ini.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kFimDeLinha = "\r\n";

bool isBlank(QChar c)
{
    // Space and tab only. needsQuotes asks the same question, so whatever blank end reading would
    // trim is protected by quotes when written.
    return c == u' ' || c == u'\t';
}

QString trimBlanks(QStringView texto)
{
    while (!texto.isEmpty() && isBlank(texto.front()))
        texto = texto.sliced(1);
    while (!texto.isEmpty() && isBlank(texto.back()))
        texto.chop(1);
    return texto.toString();
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Reading drops one pair of matching quotes around a value.
bool isQuoted(const QString &valor)
{
    // The length test keeps a lone quote from counting as its own pair.
    return valor.size() >= 2 && isQuote(valor.front()) && valor.back() == valor.front();
}

struct Line
{
    enum Kind
    {
        // Blank lines, comments and text without "=": they have no name and live on through their
        // bytes alone.
        Other,
        Section,
        Key
    };

    QByteArray bytes; // as on disk, line ending included
    Kind kind = Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed
};

// Parses one line and keeps its bytes as they came. The first "=" splits it, so "a = b=c" gives
// the name "a" and the value "b=c". Quotes stay in the value, for LeIni to drop.
Line parseLine(QByteArray bytes)
{
    Line linha;
    linha.bytes = std::move(bytes);
    QByteArrayView conteudo = linha.bytes;
    if (conteudo.endsWith('\n'))
        conteudo.chop(1);
    if (conteudo.endsWith('\r'))
        conteudo.chop(1);
    const QString texto = trimBlanks(deWindows1252(conteudo));
    if (texto.startsWith(u'[')) {
        const qsizetype fecha = texto.indexOf(u']');
        linha.kind = Line::Section;
        // A header without "]" is named by all the rest of the line. In "[Geral]" the "]" is at 6,
        // so five characters are taken from position 1.
        linha.name = trimBlanks(QStringView(texto).mid(1, fecha < 0 ? -1 : fecha - 1));
    } else if (!texto.startsWith(u';')) {
        const qsizetype igual = texto.indexOf(u'=');
        if (igual >= 0) {
            linha.kind = Line::Key;
            linha.name = trimBlanks(QStringView(texto).first(igual));
            linha.value = trimBlanks(QStringView(texto).sliced(igual + 1));
        }
    }
    return linha;
}

// Each line keeps its own ending, so joining the bytes gives the content back. In "a=1\r\nb=2" the
// "\n" is at 4: the first line takes five bytes, the second the last three, with no ending.
QList<Line> parseFile(const QByteArray &conteudo)
{
    QList<Line> linhas;
    qsizetype inicio = 0;
    while (inicio < conteudo.size()) {
        const qsizetype quebra = conteudo.indexOf('\n', inicio);
        const qsizetype fim = quebra < 0 ? conteudo.size() : quebra + 1;
        linhas.append(parseLine(conteudo.sliced(inicio, fim - inicio)));
        inicio = fim;
    }
    return linhas;
}

// Empty for a last line without a break; putKey then leaves a rewritten key without one too.
QByteArray lineEnding(const QByteArray &bytes)
{
    if (bytes.endsWith("\r\n"))
        return kFimDeLinha;
    if (bytes.endsWith('\n'))
        return "\n";
    return {};
}

// Whether the text survives the trip through the code page (Windows writes '?' for what
// the code page cannot hold).
bool fitsWindows1252(const QString &texto)
{
    return deWindows1252(paraWindows1252(texto)) == texto;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Where a key is in the first section of its name; -1 for what is absent.
struct Place
{
    qsizetype section = -1;
    qsizetype lastKey = -1;
    qsizetype key = -1;
};

Place locate(const QList<Line> &linhas, const QString &secao, const QString &chave)
{
    Place lugar;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Line &linha = linhas[i];
        if (linha.kind == Line::Section) {
            if (lugar.section >= 0)
                break; // a later section of the same name is never used
            if (sameName(linha.name, secao))
                lugar.section = i;
        } else if (linha.kind == Line::Key && lugar.section >= 0) {
            lugar.lastKey = i;
            // The first of duplicate keys wins, for reading and writing alike. The scan still goes
            // on to the section's end, to find lastKey.
            if (lugar.key < 0 && sameName(linha.name, chave))
                lugar.key = i;
        }
    }
    return lugar;
}

QString nativePath(const QString &arquivo)
{
    return QDir::toNativeSeparators(arquivo);
}

// Returns the reason a name is refused, or an empty text when it can be written. GravaIni trims
// names beforehand, so one made of blanks alone is refused as empty.
QString problemWithName(const QString &nome, bool ehChave)
{
    if (nome.isEmpty())
        return u"o nome está vazio."_s;
    for (const QChar c : nome) {
        if (c.unicode() < u' ')
            return u"o nome contém quebra de linha ou caractere de controle."_s;
    }
    // parseLine would split at this "=": the key "a=b" would come back as "a".
    if (ehChave && nome.contains(u'='))
        return u"o nome contém \"=\"."_s;
    // Such a line would be read as a section header or a comment, not as a key.
    if (ehChave && (nome.startsWith(u'[') || nome.startsWith(u';')))
        return u"o nome começa com \"[\" ou \";\"."_s;
    // The header would end too soon: "a]b" would come back as "a".
    if (!ehChave && nome.contains(u']'))
        return u"o nome contém \"]\"."_s;
    if (!fitsWindows1252(nome))
        return u"o nome contém caracteres que a página de código Windows-1252 não representa."_s;
    return {};
}

QString problemWithValue(const QString &valor)
{
    if (valor.contains(u'\r') || valor.contains(u'\n'))
        return u"o valor contém quebra de linha."_s;
    if (valor.contains(QChar(u'\0')))
        return u"o valor contém o caractere nulo."_s;
    // Windows would write '?' in their place and the value would come back changed.
    if (!fitsWindows1252(valor))
        return u"o valor contém caracteres que a página de código Windows-1252 não representa."_s;
    return {};
}

// Reading trims blanks and drops one pair of quotes: such a value goes inside one pair more.
bool needsQuotes(const QString &valor)
{
    return (!valor.isEmpty() && (isBlank(valor.front()) || isBlank(valor.back()))) ||
           isQuoted(valor);
}

// A value "x" that has its own quotes is written as ""x"", and LeIni takes off the outer pair
// alone.
QString asWritten(const QString &valor)
{
    return needsQuotes(valor) ? u'"' + valor + u'"' : valor;
}

void checkWritable(const QString &arquivo, const QString &secao, const QString &chave,
                   const QString &valor)
{
    QString problema = problemWithName(secao, false);
    if (!problema.isEmpty())
        throw Erro(u"A seção %1 não pode ser gravada no arquivo %2: %3"_s.arg(
            secao, nativePath(arquivo), problema));
    problema = problemWithName(chave, true);
    if (!problema.isEmpty())
        throw Erro(u"A chave %1 não pode ser gravada no arquivo %2: %3"_s.arg(
            chave, nativePath(arquivo), problema));
    problema = problemWithValue(valor);
    if (!problema.isEmpty())
        throw Erro(u"O valor da chave %1 (seção %2) não pode ser gravado no arquivo %3: %4"_s.arg(
            chave, secao, nativePath(arquivo), problema));
}

// A file that does not exist counts as empty, so it gets created. One that exists but cannot be
// opened must throw: taken as empty, it would be replaced by the new keys alone.
QByteArray readForUpdate(const QString &arquivo)
{
    QFile arquivoIni(arquivo);
    if (!arquivoIni.exists())
        return {};
    if (!arquivoIni.open(QIODevice::ReadOnly))
        throw Erro(u"Não foi possível ler o arquivo %1: %2"_s.arg(nativePath(arquivo),
                                                                  arquivoIni.errorString()));
    return arquivoIni.readAll();
}

// Without this, a line inserted after a last line that has no break would run on from it.
void ensureLineEnding(Line &linha)
{
    if (lineEnding(linha.bytes).isEmpty())
        linha.bytes += kFimDeLinha;
}

// Sets the key in the lines, as the file will hold it.
void putKey(QList<Line> &linhas, const QString &secao, const QString &chave, const QString &valor)
{
    const Place lugar = locate(linhas, secao, chave);
    if (lugar.key >= 0) {
        // The key keeps the spelling it has in the file.
        Line &linha = linhas[lugar.key];
        // The line is rebuilt from the trimmed name, so blanks around "=" go: " Porta = 21" set to
        // 22 becomes "Porta=22". Its old ending is read before the assignment replaces the line.
        linha = parseLine(paraWindows1252(QString(linha.name + u'=' + valor)) +
                          lineEnding(linha.bytes));
        return;
    }
    const QByteArray novaChave = paraWindows1252(QString(chave + u'=' + valor)) + kFimDeLinha;
    if (lugar.section >= 0) {
        // With "[A]", "x=1", "; nota", a new key goes in at index 2, ahead of the comment. A
        // section without keys takes it right below the header.
        const qsizetype depois = lugar.lastKey >= 0 ? lugar.lastKey : lugar.section;
        ensureLineEnding(linhas[depois]);
        linhas.insert(depois + 1, parseLine(novaChave));
    } else {
        if (!linhas.isEmpty())
            ensureLineEnding(linhas.last());
        linhas.append(parseLine(paraWindows1252(QString(u'[' + secao + u']')) + kFimDeLinha));
        linhas.append(parseLine(novaChave));
    }
}

} // namespace

QString LeIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &padrao)
{
    QFile arquivoIni(arquivo);
    if (!arquivoIni.open(QIODevice::ReadOnly))
        return padrao;
    const QList<Line> linhas = parseFile(arquivoIni.readAll());
    const Place lugar = locate(linhas, trimBlanks(secao), trimBlanks(chave));
    // A key that is present with nothing after "=" gives an empty text, not `padrao`.
    if (lugar.key < 0)
        return padrao;
    const QString &valor = linhas[lugar.key].value;
    return isQuoted(valor) ? valor.mid(1, valor.size() - 2) : valor;
}

bool ValorIniLiteral(const QString &valor)
{
    return problemWithValue(valor).isEmpty() && !needsQuotes(valor);
}

void GravaIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &valor)
{
    GravaIni(arquivo, {{secao, chave, valor}});
}

void GravaIni(const QString &arquivo, const QList<ValorIni> &valores)
{
    QList<ValorIni> nomes;
    for (const ValorIni &v : valores) {
        nomes.append({trimBlanks(v.secao), trimBlanks(v.chave), v.valor});
        checkWritable(arquivo, nomes.last().secao, nomes.last().chave, v.valor);
    }

    QList<Line> linhas = parseFile(readForUpdate(arquivo));
    // Each key is placed in the list the earlier ones left: two keys of a new section share one
    // header, and a repeated key ends with its last value.
    for (const ValorIni &v : std::as_const(nomes))
        putKey(linhas, v.secao, v.chave, asWritten(v.valor));

    QByteArray conteudo;
    for (const Line &linha : std::as_const(linhas))
        conteudo += linha.bytes;

    // The program's INI files hold passwords: the new file takes the owner's permissions alone
    // before anything is written to it, whatever the file it replaces allowed.
    QSaveFile saida(arquivo);
    const bool aberto = saida.open(QIODevice::WriteOnly);
    if (aberto)
        saida.setPermissions(SoDoDono);
    // The order matters: commit() is reached only after a complete write. Until then the old file
    // is untouched, and an uncommitted QSaveFile discards what it wrote.
    if (!aberto || saida.write(conteudo) != conteudo.size() || !saida.commit())
        throw Erro(u"Não foi possível gravar o arquivo %1: %2"_s.arg(nativePath(arquivo),
                                                                     saida.errorString()));
}
