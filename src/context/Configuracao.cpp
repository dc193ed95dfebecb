/*
 * Finds the settings folder and reads the deployment's settings from its two INI files, turning
 * raw texts into numbers, accounts, paths and plain passwords. The object holds only the folder
 * and whether it was given, so each accessor asks LeIni again when called. Nearly all of
 * Implantacao.ini's values come through one private reader that gives an empty text for a missing
 * key, and the accessors above it choose the default. Passwords take one more step, unscrambled
 * with a key that is itself read from the same file. The path helpers at the end bring separators
 * to the system's form before a relative path is joined to the folder.
 */
#include "context/Configuracao.h"

#include "base/ArquivoPrivado.h"
#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Ini.h"

#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The key the tablets and every stored password have always used; a deployment may set
// its own in [Criptografia] Chave.
const QString ChavePadrao = QStringLiteral("Qm7");

// A section and the name of the entry in it that holds the password; chave here is an INI key, not
// the scrambler key.
struct SecaoSenha
{
    QString secao;
    QString chave;
};

// The one table behind both secoesComSenha and chaveSenha, so a new password section is added here
// alone. Being local to the function, it is built on the first call and does not depend on the
// order in which globals are initialised.
const QList<SecaoSenha> &secoesSenha()
{
    static const QList<SecaoSenha> secoes{
        {QStringLiteral("Banco"), QStringLiteral("Senha")},
        {QStringLiteral("FtpPadrao"), QStringLiteral("Password")},
        {QStringLiteral("Tablet1"), QStringLiteral("Password")},
        {QStringLiteral("Tablet2"), QStringLiteral("Password")},
        {QStringLiteral("Tablet3"), QStringLiteral("Password")},
        {QStringLiteral("Tablet4"), QStringLiteral("Password")},
        {QStringLiteral("Servico"), QStringLiteral("Senha")},
    };
    return secoes;
}

// The exact spelling wins; only when it is absent is the folder searched for the name in other
// capitals. With no match the path comes back in the given spelling, so the result may name a file
// that does not exist.
QString localiza(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    if (!dir.exists(nome)) {
        const QStringList achados = dir.entryList({nome}, QDir::Files | QDir::Hidden);
        for (const QString &a : achados) {
            if (a.compare(nome, Qt::CaseInsensitive) == 0)
                return dir.filePath(a);
        }
    }
    return dir.filePath(nome);
}

} // namespace

// Made absolute once, here, so a later change of the current directory does not move a folder
// given as a relative path.
Configuracao::Configuracao(const QString &pasta, bool dada)
    : m_pasta(QDir(pasta).absolutePath()), m_pastaDada(dada)
{}

QString Configuracao::pastaPadrao(const QString &pastaExecutavel)
{
    // Looked up through localiza, so a "CONFIG.INI" beside the executable also selects that folder
    // on a system that tells capitals apart.
    if (QFileInfo::exists(localiza(pastaExecutavel, QStringLiteral("Config.ini"))))
        return pastaExecutavel;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("QueloIntegradorMobile"));
}

QString Configuracao::preparaPastaPadrao(const QString &pastaExecutavel)
{
    const QString pasta = pastaPadrao(pastaExecutavel);
    if (!QFileInfo::exists(pasta))
        CriaPastaPrivada(pasta);
    return pasta;
}

QString Configuracao::arquivoConfig() const
{
    return localiza(m_pasta, QStringLiteral("Config.ini"));
}

QString Configuracao::arquivoImplantacao() const
{
    return localiza(m_pasta, QStringLiteral("Implantacao.ini"));
}

QString Configuracao::leImplantacao(const QString &secao, const QString &chave) const
{
    return LeIni(arquivoImplantacao(), secao, chave, QString());
}

QString Configuracao::leSenhaImplantacao(const QString &secao) const
{
    const QString guardada = leImplantacao(secao, chaveSenha(secao));
    // An unset password skips the unscrambling and stays empty, which senhaBanco relies on to fall
    // back to the environment.
    return guardada.isEmpty() ? QString() : CriptografaIni(guardada, chaveCriptografia());
}

QStringList Configuracao::secoesComSenha()
{
    QStringList secoes;
    for (const SecaoSenha &s : secoesSenha())
        secoes << s.secao;
    return secoes;
}

QString Configuracao::chaveSenha(const QString &secao)
{
    for (const SecaoSenha &s : secoesSenha()) {
        if (s.secao.compare(secao, Qt::CaseInsensitive) == 0)
            return s.chave;
    }
    return {};
}

QString Configuracao::chaveCriptografia() const
{
    const QString chave = leImplantacao(QStringLiteral("Criptografia"), QStringLiteral("Chave"));
    // An empty Chave counts as not set, the same rule as in temChavePropria, so the two agree on
    // whose key is in use.
    return chave.isEmpty() ? ChavePadrao : chave;
}

bool Configuracao::temChavePropria() const
{
    return !leImplantacao(QStringLiteral("Criptografia"), QStringLiteral("Chave")).isEmpty();
}

QString Configuracao::usuarioBanco() const
{
    const QString usuario = leImplantacao(QStringLiteral("Banco"), QStringLiteral("Usuario"));
    // ISC_USER, like ISC_PASSWORD below, is the variable the Firebird client tools read; a value
    // in the file goes before it, and with neither set the result is empty.
    return usuario.isEmpty() ? qEnvironmentVariable("ISC_USER") : usuario;
}

QString Configuracao::senhaBanco() const
{
    const QString senha = leSenhaImplantacao(QStringLiteral("Banco"));
    return senha.isEmpty() ? qEnvironmentVariable("ISC_PASSWORD") : senha;
}

QString Configuracao::charsetBanco() const
{
    const QString cs = leImplantacao(QStringLiteral("Banco"), QStringLiteral("CharSet"));
    return cs.isEmpty() ? QStringLiteral("UTF8") : cs;
}

int Configuracao::leNaoNegativo(const QString &secao, const QString &chave, int padrao) const
{
    bool numero = false;
    // toInt also reports failure for an empty text, for trailing letters and for a number too
    // large for int, so "", "15s" and "99999999999" all give padrao. Zero passes, since several
    // settings use it for "no limit".
    const int valor = leImplantacao(secao, chave).trimmed().toInt(&numero);
    return numero && valor >= 0 ? valor : padrao;
}

int Configuracao::esperaBloqueioBanco() const
{
    return leNaoNegativo(QStringLiteral("Banco"), QStringLiteral("EsperaBloqueio"),
                         EsperaBloqueioPadrao);
}

int Configuracao::tempoLimiteFtp() const
{
    return leNaoNegativo(QStringLiteral("Ftp"), QStringLiteral("TempoLimite"),
                         TempoLimiteFtpPadrao);
}

int Configuracao::transferenciasFtp() const
{
    const int valor = leNaoNegativo(QStringLiteral("Ftp"), QStringLiteral("Transferencias"),
                                    TransferenciasFtpPadrao);
    // A value out of range gives the default rather than the nearest bound: 20 becomes 4, not 16,
    // and so does 0, which leNaoNegativo lets through.
    return valor >= 1 && valor <= MaximoTransferenciasFtp ? valor : TransferenciasFtpPadrao;
}

TlsFtp Configuracao::tlsFtp() const
{
    const QString valor = leImplantacao(QStringLiteral("Ftp"), QStringLiteral("TLS"));
    // The accented spelling needs QStringLiteral: QLatin1String would take each UTF-8 byte of "ã"
    // as a character of its own and never match.
    if (valor.isEmpty() || valor.compare(QLatin1String("Nao"), Qt::CaseInsensitive) == 0 ||
        valor.compare(QStringLiteral("Não"), Qt::CaseInsensitive) == 0)
        return TlsFtp::Nao;
    if (valor.compare(QLatin1String("Exigir"), Qt::CaseInsensitive) == 0)
        return TlsFtp::Exigir;
    // The same text as the check at the start of a run.
    throw Erro(QStringLiteral("Implantacao.ini [Ftp] TLS = \"%1\": use Nao (o padrão: FTP sem "
                              "TLS) ou Exigir (FTP só com TLS).")
                   .arg(valor));
}

QString Configuracao::certificadoCaFtp() const
{
    const QString arquivo = leImplantacao(QStringLiteral("Ftp"), QStringLiteral("CertificadoCA"));
    // The empty case is kept apart because joining an empty name to the folder would give the
    // folder itself, which would then look like a configured certificate.
    return arquivo.isEmpty() ? QString() : QDir(m_pasta).absoluteFilePath(arquivo);
}

QString Configuracao::chavePublicaFtp() const
{
    return leImplantacao(QStringLiteral("Ftp"), QStringLiteral("ChavePublica"));
}

bool Configuracao::chavePublicaValida(const QString &texto)
{
    const QString prefixo = QStringLiteral("sha256//");
    // split keeps empty parts, so an empty text, a doubled ";" or one at the end fails the prefix
    // test.
    for (const QString &pino : texto.split(u';')) {
        if (!pino.startsWith(prefixo))
            return false;
        // Without the abort option Qt skips characters that are not base64, and a mistyped pin
        // could still decode. The 32 bytes required below are the length of a SHA-256 digest.
        const auto decodificado = QByteArray::fromBase64Encoding(
            pino.mid(prefixo.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decodificado || decodificado.decoded.size() != 32)
            return false;
    }
    return true;
}

bool Configuracao::passivoFtp() const
{
    return leImplantacao(QStringLiteral("Ftp"), QStringLiteral("Passivo"))
               .compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0;
}

int Configuracao::tempoLimiteMobile() const
{
    return leNaoNegativo(QStringLiteral("Mobile"), QStringLiteral("TempoLimite"),
                         TempoLimiteMobilePadrao);
}

int Configuracao::tempoLimiteBanco() const
{
    // With the defaults this gives 120 + 15 = 135 seconds. A limit of 0 is returned as it is,
    // since adding the lock wait would turn "no limit" into a short one.
    const int limite = tempoLimiteFtp();
    // Two large settings must not wrap round into a negative limit.
    return limite > 0 ? int(qMin<qint64>(qint64(limite) + esperaBloqueioBanco(),
                                         std::numeric_limits<int>::max()))
                      : 0;
}

int Configuracao::diasRecebidos() const
{
    return leNaoNegativo(QStringLiteral("Recebidos"), QStringLiteral("Dias"), DiasRecebidosPadrao);
}

int Configuracao::diasHistorico() const
{
    return leNaoNegativo(QStringLiteral("Historico"), QStringLiteral("Dias"), DiasHistoricoPadrao);
}

int Configuracao::diasRegistros() const
{
    return leNaoNegativo(QStringLiteral("Registros"), QStringLiteral("Dias"), DiasRegistrosPadrao);
}

int Configuracao::diasSemTrabalho() const
{
    return leNaoNegativo(QStringLiteral("Situacao"), QStringLiteral("DiasSemTrabalho"),
                         DiasSemTrabalhoPadrao);
}

ContaFtp Configuracao::leConta(const QString &secao) const
{
    // The braces fill ContaFtp in its declared order: user, password, host. All three are QString,
    // so reordering the struct would swap them without a compile error.
    return {leImplantacao(secao, QStringLiteral("User")), leSenhaImplantacao(secao),
            leImplantacao(secao, QStringLiteral("Host"))};
}

ContaFtp Configuracao::contaFtpPadrao() const
{
    return leConta(QStringLiteral("FtpPadrao"));
}

QList<ContaFtp> Configuracao::contasTablets() const
{
    QList<ContaFtp> contas;
    // The list has four entries even when some sections are missing: Tablet1 is at index 0, and an
    // unset account is left with empty fields in its place.
    for (int i = 1; i <= 4; ++i)
        contas.append(leConta(QStringLiteral("Tablet%1").arg(i)));
    return contas;
}

QString Configuracao::senhaServico() const
{
    return leSenhaImplantacao(QStringLiteral("Servico"));
}

namespace {

// A plain relative path of this machine: no server or drive ("host:path", "C:\x"), not
// from the root or a network share.
bool relativoLocal(const QString &caminho)
{
    // The test for a leading backslash matters off Windows too, because bancoHost passes the name
    // there without converting its separators.
    return !caminho.isEmpty() && !caminho.contains(u':') && !caminho.startsWith(u'/') &&
           !caminho.startsWith(u'\\') && QDir::isRelativePath(caminho);
}

} // namespace

QString Configuracao::caminhoDaPasta(const QString &caminhoIni) const
{
    const QString caminho = caminhoLocal(caminhoIni);
    if (!relativoLocal(caminho))
        return caminho;
    // cleanPath resolves ".." steps: on Linux, "..\dados\m.db" taken from /etc/quelo becomes
    // /etc/dados/m.db. An empty path never gets here, so it stays empty instead of becoming the
    // folder.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(m_pasta).filePath(caminho)));
}

QString Configuracao::modeloEscrito() const
{
    const auto geral = [this](const QString &chave) {
        return caminhoLocal(LeIni(arquivoConfig(), QStringLiteral("GERAL"), chave, QString()));
    };
    const QString escrito = geral(QStringLiteral("DatabaseMobile_modelo"));
    if (!escrito.isEmpty())
        return escrito;
    // With DatabaseMobile = "dados/mobile.db" this gives "dados/quelo_modelo.db"; without a folder
    // part it is the bare file name.
    return pastaDoCaminho(geral(QStringLiteral("DatabaseMobile"))) +
           QStringLiteral("quelo_modelo.db");
}

QString Configuracao::bancoHost() const
{
    const QString escrito =
        LeIni(arquivoConfig(), QStringLiteral("GERAL"), QStringLiteral("Database"), QString());
    // The name is the client library's to read: on a server it holds "/" naturally, so it is
    // used as written here (Windows keeps its "\" form).
#ifdef Q_OS_WIN
    const QString nome = caminhoLocal(escrito);
#else
    const QString &nome = escrito;
#endif
    // A bare name may also be an alias of the server's: only a file that is here is taken
    // from here.
    if (relativoLocal(nome)) {
        // Off Windows, caminhoDaPasta turns "\" into "/" for this lookup only; when no such file
        // is found, the name goes on exactly as written.
        const QString daPasta = caminhoDaPasta(nome);
        if (QFileInfo(daPasta).isFile())
            return daPasta;
    }
    return nome;
}

QString caminhoLocal(const QString &caminhoIni)
{
    QString c = caminhoIni;
#ifdef Q_OS_WIN
    c.replace(u'/', u'\\');
#else
    c.replace(u'\\', u'/');
#endif
    return c;
}

QString pastaDoCaminho(const QString &caminho)
{
#ifdef Q_OS_WIN
    // The colon counts as a separator, so "C:base.db" gives "C:". lastIndexOf returns -1 for a
    // missing one, and the larger index is the rightmost separator.
    const qsizetype fim = qMax(caminho.lastIndexOf(u'\\'), caminho.lastIndexOf(u':'));
#else
    const qsizetype fim = caminho.lastIndexOf(u'/');
#endif
    // The separator is kept so that a file name can be appended directly, as modeloEscrito does.
    return fim < 0 ? QString() : caminho.left(fim + 1);
}
