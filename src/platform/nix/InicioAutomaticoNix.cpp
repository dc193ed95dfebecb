/*
 * Writes and deletes the desktop entry that starts the program when the user's session begins. The
 * short overloads supply the user's autostart folder and the running program's own folder, then
 * hand over to the long ones, which work only on the folders they are given. Writing and deleting
 * both derive the file name through ArquivoAutostart, so an entry is found again only under an
 * equivalent value name. Failures to create the folder, write the entry or delete it are raised as
 * Erro.
 */
#include "base/Erro.h"
#include "platform/InicioAutomatico.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// A path as one argument of a desktop entry's Exec key: quoted, with the characters the
// format reserves escaped, and "%" doubled so it is no field code.
QString argumentoExec(const QString &caminho)
{
    QString texto;
    for (const QChar c : caminho) {
        // The string escapes apply before the quoting: a backslash for the quoting is written
        // as two, so a literal backslash takes four.
        if (c == u'\\')
            texto += u"\\\\\\\\"_s;
        else if (c == u'"' || c == u'`' || c == u'$')
            texto += u"\\\\"_s + c;
        else if (c == u'%')
            texto += u"%%"_s;
        else
            texto += c;
    }
    return u'"' + texto + u'"';
}

} // namespace

QString PastaAutostart()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/autostart"_s;
}

// Slashes are removed so the result stays a single file inside the folder: "Meu App" gives
// "meu-app.desktop". Names that differ only in case, or in a blank against a hyphen, share one
// file.
QString ArquivoAutostart(const QString &nomeValor)
{
    QString nome = nomeValor.toLower();
    nome.replace(u' ', u'-');
    nome.remove(u'/');
    return nome + u".desktop"_s;
}

void IniciarComWindows(const QString &nomeValor, const QString &arquivo,
                       const QString &pastaAutostart, const QString &pastaPrograma,
                       const QString &pastaConfig)
{
    QString programa = arquivo;
    // The same file name can serve both platforms: "App.exe" becomes "App", and a name without the
    // ending stays as it is.
    if (programa.endsWith(u".exe"_s, Qt::CaseInsensitive))
        programa.chop(4);
    const QString executavel = QDir(pastaPrograma).filePath(programa);
    QString exec = argumentoExec(executavel);
    // The folder is made absolute because the session may start the program from another working
    // folder.
    if (!pastaConfig.isEmpty())
        exec += u" --config "_s + argumentoExec(QDir(pastaConfig).absolutePath());

    if (!QDir().mkpath(pastaAutostart))
        throw Erro(u"Não foi possível criar a pasta %1."_s.arg(pastaAutostart));
    const QString caminho = QDir(pastaAutostart).filePath(ArquivoAutostart(nomeValor));
    // QSaveFile replaces the old entry only at commit, so a failed write leaves the previous one
    // whole.
    QSaveFile entrada(caminho);
    if (!entrada.open(QIODevice::WriteOnly))
        throw Erro(u"Não foi possível gravar %1: %2"_s.arg(caminho, entrada.errorString()));
    // A line break in the name would begin another key, so it is removed. Both values go through
    // one arg call, which keeps a "%2" inside the name from being filled in.
    const QString texto =
        u"[Desktop Entry]\n"
        u"Type=Application\n"
        u"Name=%1\n"
        u"Exec=%2\n"
        u"Icon=quelo-integrador-mobile\n"
        u"Terminal=false\n"
        u"X-GNOME-Autostart-enabled=true\n"_s.arg(QString(nomeValor).remove(u'\n'), exec);
    entrada.write(texto.toUtf8());
    if (!entrada.commit())
        throw Erro(u"Não foi possível gravar %1: %2"_s.arg(caminho, entrada.errorString()));
}

void PararDeIniciarComWindows(const QString &nomeValor, const QString &pastaAutostart)
{
    const QString caminho = QDir(pastaAutostart).filePath(ArquivoAutostart(nomeValor));
    QFile entrada(caminho);
    // An entry that is not there counts as already removed.
    if (entrada.exists() && !entrada.remove())
        throw Erro(u"Não foi possível apagar %1: %2"_s.arg(caminho, entrada.errorString()));
}

void IniciarComWindows(const QString &nomeValor, const QString &arquivo, const QString &pastaConfig)
{
    IniciarComWindows(nomeValor, arquivo, PastaAutostart(), QCoreApplication::applicationDirPath(),
                      pastaConfig);
}

void PararDeIniciarComWindows(const QString &nomeValor)
{
    PararDeIniciarComWindows(nomeValor, PastaAutostart());
}
