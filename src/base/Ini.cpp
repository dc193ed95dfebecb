#include "base/Ini.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/Texto.h"
#include "base/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kFimDeLinha = "\r\n";
const QByteArray kBomUtf8 = "\xEF\xBB\xBF";

// The encoding a file is read and written back in.
enum class Encoding
{
    // What the Windows profile functions read and write, and what the host system's own
    // programs on Windows expect: every file the program makes is in it.
    Windows1252,
    // A file saved as UTF-8 by an editor (as Linux editors save): it stays UTF-8.
    Utf8,
};

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Windows1252)
        return deWindows1252(bytes);
    // Each line on its own: a U+FEFF at the start of one is a character, not a mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QByteArray encode(const QString &texto, Encoding encoding)
{
    return encoding == Encoding::Windows1252 ? paraWindows1252(texto) : texto.toUtf8();
}

bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = decoder(bytes);
    return !decoder.hasError();
}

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

Line parseLine(QByteArray bytes, Encoding encoding)
{
    Line linha;
    linha.bytes = std::move(bytes);
    QByteArrayView conteudo = linha.bytes;
    if (conteudo.endsWith('\n'))
        conteudo.chop(1);
    if (conteudo.endsWith('\r'))
        conteudo.chop(1);
    const QString texto = trimBlanks(decode(conteudo, encoding));
    if (texto.startsWith(u'[')) {
        const qsizetype fecha = texto.indexOf(u']');
        linha.kind = Line::Section;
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

struct Document
{
    Encoding encoding = Encoding::Windows1252;
    QByteArray bom; // the UTF-8 mark the file starts with, kept as it came
    QList<Line> linhas;
};

QList<Line> parseLines(const QByteArray &conteudo, qsizetype inicio, Encoding encoding)
{
    QList<Line> linhas;
    while (inicio < conteudo.size()) {
        const qsizetype quebra = conteudo.indexOf('\n', inicio);
        const qsizetype fim = quebra < 0 ? conteudo.size() : quebra + 1;
        linhas.append(parseLine(conteudo.sliced(inicio, fim - inicio), encoding));
        inicio = fim;
    }
    return linhas;
}

// The keys that hold a scrambled password (Password, Password1 ..., Senha).
bool isPasswordKey(const QString &nome)
{
    if (nome.compare(u"Senha"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (!nome.startsWith(u"Password"_s, Qt::CaseInsensitive))
        return false;
    for (const QChar c : QStringView(nome).sliced(8)) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// Whether a byte above ASCII stands outside the passwords. Scrambled passwords are not text:
// in a Windows-1252 file their bytes may happen to be valid UTF-8, and must not make the file
// be read otherwise than it always was.
bool hasTextBeyondPasswords(const QList<Line> &linhas)
{
    for (const Line &linha : linhas) {
        if (!SoAscii(linha.bytes) && !(linha.kind == Line::Key && isPasswordKey(linha.name)))
            return true;
    }
    return false;
}

// A file that is valid UTF-8 is read as UTF-8 when it starts with the mark or has text beyond
// ASCII outside its passwords; any other as Windows-1252, byte by byte as always.
Document parseFile(const QByteArray &conteudo)
{
    Document documento;
    documento.linhas = parseLines(conteudo, 0, Encoding::Windows1252);
    const bool comBom = conteudo.startsWith(kBomUtf8);
    const qsizetype inicio = comBom ? kBomUtf8.size() : 0;
    if ((comBom || hasTextBeyondPasswords(documento.linhas)) &&
        isUtf8(QByteArrayView(conteudo).sliced(inicio))) {
        documento.encoding = Encoding::Utf8;
        documento.bom = conteudo.first(inicio);
        documento.linhas = parseLines(conteudo, inicio, Encoding::Utf8);
    }
    return documento;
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

// Whether the text survives the trip through the file's encoding (Windows writes '?' for what
// the code page cannot hold; a lone surrogate has no UTF-8 form).
bool fits(const QString &texto, Encoding encoding)
{
    return decode(encode(texto, encoding), encoding) == texto;
}

QString lacking(Encoding encoding)
{
    return encoding == Encoding::Windows1252
               ? u"caracteres que a página de código Windows-1252 não representa"_s
               : u"caracteres que UTF-8 não representa"_s;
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

QString problemWithName(const QString &nome, bool ehChave, Encoding encoding)
{
    if (nome.isEmpty())
        return u"o nome está vazio."_s;
    for (const QChar c : nome) {
        if (c.unicode() < u' ')
            return u"o nome contém quebra de linha ou caractere de controle."_s;
    }
    if (ehChave && nome.contains(u'='))
        return u"o nome contém \"=\"."_s;
    if (ehChave && (nome.startsWith(u'[') || nome.startsWith(u';')))
        return u"o nome começa com \"[\" ou \";\"."_s;
    if (!ehChave && nome.contains(u']'))
        return u"o nome contém \"]\"."_s;
    if (!fits(nome, encoding))
        return u"o nome contém %1."_s.arg(lacking(encoding));
    return {};
}

QString problemWithValue(const QString &valor, Encoding encoding)
{
    if (valor.contains(u'\r') || valor.contains(u'\n'))
        return u"o valor contém quebra de linha."_s;
    if (valor.contains(QChar(u'\0')))
        return u"o valor contém o caractere nulo."_s;
    // Windows would write '?' in their place and the value would come back changed.
    if (!fits(valor, encoding))
        return u"o valor contém %1."_s.arg(lacking(encoding));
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
                   const QString &valor, Encoding encoding)
{
    QString problema = problemWithName(secao, false, encoding);
    if (!problema.isEmpty())
        throw Erro(u"A seção %1 não pode ser gravada no arquivo %2: %3"_s.arg(
            secao, nativePath(arquivo), problema));
    problema = problemWithName(chave, true, encoding);
    if (!problema.isEmpty())
        throw Erro(u"A chave %1 não pode ser gravada no arquivo %2: %3"_s.arg(
            chave, nativePath(arquivo), problema));
    problema = problemWithValue(valor, encoding);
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

// Sets the key in the lines, as the file will hold it, in the file's encoding.
void putKey(Document &documento, const QString &secao, const QString &chave, const QString &valor)
{
    QList<Line> &linhas = documento.linhas;
    const Encoding encoding = documento.encoding;
    const auto line = [encoding](const QString &texto, const QByteArray &fim) {
        return parseLine(encode(texto, encoding) + fim, encoding);
    };
    const Place lugar = locate(linhas, secao, chave);
    if (lugar.key >= 0) {
        // The key keeps the spelling it has in the file.
        Line &linha = linhas[lugar.key];
        linha = line(linha.name + u'=' + valor, lineEnding(linha.bytes));
        return;
    }
    const Line novaChave = line(chave + u'=' + valor, kFimDeLinha);
    if (lugar.section >= 0) {
        const qsizetype depois = lugar.lastKey >= 0 ? lugar.lastKey : lugar.section;
        ensureLineEnding(linhas[depois]);
        linhas.insert(depois + 1, novaChave);
    } else {
        if (!linhas.isEmpty())
            ensureLineEnding(linhas.last());
        linhas.append(line(u'[' + secao + u']', kFimDeLinha));
        linhas.append(novaChave);
    }
}

} // namespace

QString LeIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &padrao)
{
    QFile arquivoIni(arquivo);
    if (!arquivoIni.open(QIODevice::ReadOnly))
        return padrao;
    const QList<Line> linhas = parseFile(arquivoIni.readAll()).linhas;
    const Place lugar = locate(linhas, trimBlanks(secao), trimBlanks(chave));
    if (lugar.key < 0)
        return padrao;
    const QString &valor = linhas[lugar.key].value;
    return isQuoted(valor) ? valor.mid(1, valor.size() - 2) : valor;
}

bool ValorIniLiteral(const QString &valor)
{
    return problemWithValue(valor, Encoding::Windows1252).isEmpty() && !needsQuotes(valor);
}

void GravaIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &valor)
{
    GravaIni(arquivo, {{secao, chave, valor}});
}

void GravaIni(const QString &arquivo, const QList<ValorIni> &valores)
{
    // A new file is in Windows-1252; an existing one keeps the encoding it came in.
    Document documento = parseFile(readForUpdate(arquivo));
    QList<ValorIni> nomes;
    for (const ValorIni &v : valores) {
        nomes.append({trimBlanks(v.secao), trimBlanks(v.chave), v.valor});
        checkWritable(arquivo, nomes.last().secao, nomes.last().chave, v.valor, documento.encoding);
    }

    for (const ValorIni &v : std::as_const(nomes))
        putKey(documento, v.secao, v.chave, asWritten(v.valor));

    QByteArray conteudo = documento.bom;
    for (const Line &linha : std::as_const(documento.linhas))
        conteudo += linha.bytes;

    // The program's INI files hold passwords: the new file takes the owner's permissions alone
    // before anything is written to it, whatever the file it replaces allowed.
    QSaveFile saida(arquivo);
    const bool aberto = saida.open(QIODevice::WriteOnly);
    if (aberto)
        saida.setPermissions(SoDoDono);
    if (!aberto || saida.write(conteudo) != conteudo.size() || !saida.commit())
        throw Erro(u"Não foi possível gravar o arquivo %1: %2"_s.arg(nativePath(arquivo),
                                                                     saida.errorString()));
}
