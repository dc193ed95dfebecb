#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// An FTP account: user, password (plain, in memory only) and host ("host" or "host:port").
struct ContaFtp
{
    QString usuario;
    QString senha;
    QString host;
};

// Whether the FTP transfers go over TLS.
enum class TlsFtp
{
    // As always: in the clear.
    Nao,
    // Explicit TLS (AUTH TLS) on the control connection before the login and on every data
    // connection, the server's certificate checked; without it nothing is sent.
    Exigir,
};

// One setting the program cannot use, told so that health staff can mend it.
struct ProblemaConfiguracao
{
    QString arquivo; // full path of Config.ini or Implantacao.ini
    QString secao;   // empty when the whole file is the problem
    QString chave;
    // The whole sentence to show: the file, section and key, the value found and what is
    // accepted, e.g. Implantacao.ini [Banco] EsperaBloqueio = "abc": use um número inteiro de
    // segundos, 0 ou mais.
    QString texto;
};

// Where Config.ini and Implantacao.ini live, and the settings of the deployment that
// Implantacao.ini holds. Passwords are kept scrambled on disk and plain only here.
class Configuracao
{
public:
    // `dada`: the folder was given with --config (the start at logon then gives it too).
    explicit Configuracao(const QString &pasta, bool dada = false);

    // The folder to use without --config: the executable's folder when it holds Config.ini
    // (the way the program has always been deployed), else the user's settings folder.
    static QString pastaPadrao(const QString &pastaExecutavel);
    // pastaPadrao(), the user's settings folder made (owner-only) when it is not there yet, so
    // that the first command finds a folder for its lock. One that cannot be made is returned
    // all the same: its first use tells why.
    static QString preparaPastaPadrao(const QString &pastaExecutavel);

    // What a run checks before it touches anything: every setting the program reads.
    enum class Verificacao
    {
        Completa,
        // All but Config.ini's host database (the connection-file upload does not use it).
        SemBancoHost,
    };
    // Every value of the two files that the program could not use (a number that is not one,
    // an unknown yes/no, a file that is not there ...), in the order of the files; empty when
    // all can be used. Never throws.
    QList<ProblemaConfiguracao> problemas(Verificacao verificacao = Verificacao::Completa) const;
    // Throws Erro telling every problem, one a line, when there is any. The runs call it
    // first; the accessors below then return what they read.
    void exigeValida(Verificacao verificacao = Verificacao::Completa) const;
    // The problem of Config.ini's [GERAL] Database, when the file is not there or the key is
    // missing or empty: the file, its folder and the key to set.
    std::optional<ProblemaConfiguracao> problemaBancoHost() const;

    // The host database as the client library takes it (Config.ini [GERAL] Database): a server
    // form ("host:path", "host/port:path") as written; a relative file path that names a file
    // of this folder taken from here (any other bare name, such as an alias the server
    // knows, as written).
    QString bancoHost() const;
    // A local file path of Config.ini's GERAL section as this system uses it (caminhoLocal),
    // a relative one taken from this folder rather than from the current one.
    QString caminhoDaPasta(const QString &caminhoIni) const;
    // The template as Config.ini [GERAL] DatabaseMobile_modelo names it (caminhoLocal); when
    // it names none, "quelo_modelo.db" beside the working file (DatabaseMobile), relative as
    // that one is written. Taken from this folder by caminhoDaPasta.
    QString modeloEscrito() const;

    const QString &pasta() const { return m_pasta; }
    bool pastaDada() const { return m_pastaDada; }
    // Full paths; an existing file spelled with other capitals is the same file.
    QString arquivoConfig() const;
    QString arquivoImplantacao() const;

    // The scrambler key for stored passwords ([Criptografia] Chave), else the program's own.
    QString chaveCriptografia() const;
    // Whether Implantacao.ini sets the key.
    bool temChavePropria() const;

    // The sections of Implantacao.ini that keep a password: Banco, FtpPadrao, Tablet1 to
    // Tablet4 and Servico.
    static QStringList secoesComSenha();
    // The key of the password in one of them, the section named in any case: "Senha" in Banco
    // and Servico, "Password" in the FTP accounts; empty for any other section.
    static QString chaveSenha(const QString &secao);

    // Host database account and connection character set ([Banco]).
    QString usuarioBanco() const;
    QString senhaBanco() const;
    QString charsetBanco() const;
    // How many seconds a host statement waits for rows that another user of the host
    // database is changing before the run fails with that reason ([Banco] EsperaBloqueio;
    // 0: it does not wait). Long enough for someone else's save to finish, short enough
    // that a run, and the window with it, is not held up for good.
    int esperaBloqueioBanco() const;
    static constexpr int EsperaBloqueioPadrao = 15;

    // How many seconds the FTP server may stay silent (no answer, no byte of a transfer)
    // before the step under way fails ([Ftp] TempoLimite; 0: no limit), so that a server that
    // hangs does not hold a run, and the window with it, for good.
    int tempoLimiteFtp() const;
    static constexpr int TempoLimiteFtpPadrao = 120;

    // How many agent files the batch run moves at a time over the FTP server ([Ftp]
    // Transferencias, 1 to MaximoTransferenciasFtp; a value outside that, the default): the
    // next agents' files download while one is imported, and the fresh ones upload while the
    // next are exported. 1: one at a time, in the agents' order.
    int transferenciasFtp() const;
    static constexpr int TransferenciasFtpPadrao = 4;
    static constexpr int MaximoTransferenciasFtp = 16;

    // [Ftp] TLS: Nao or Não (also when absent) or Exigir, in any case. Anything else raises Erro
    // listing the accepted values: a deployment that asked for TLS and misspelt it must not
    // send in the clear.
    TlsFtp tlsFtp() const;
    // [Ftp] CertificadoCA: the PEM file with the FTP server's certificate or its authority's,
    // as a full path (a relative one is taken from this folder); empty when not set.
    QString certificadoCaFtp() const;
    // [Ftp] ChavePublica: the pin of the FTP server's key ("sha256//..."), as written.
    QString chavePublicaFtp() const;
    // sha256//<base64 of 32 bytes>, one or more joined by ";": anything else libcurl would take
    // for the path of a key file.
    static bool chavePublicaValida(const QString &texto);
    // [Ftp] Passivo: "Sim" (in any case) for passive mode; anything else is active mode.
    bool passivoFtp() const;

    // How many seconds one statement on a tablet file may run before it is stopped
    // ([Mobile] TempoLimite; 0: no limit): a file made to loop forever fails the run instead
    // of holding it.
    int tempoLimiteMobile() const;
    static constexpr int TempoLimiteMobilePadrao = 120;

    // Seconds the host connection may wait on its server, to be reached and in any one call:
    // tempoLimiteFtp() plus the lock wait, so that a row another user holds still gets its
    // whole wait; 0 (no limit) when tempoLimiteFtp() is.
    int tempoLimiteBanco() const;

    // How many days a copy of a received agent file is kept in Recebidos ([Recebidos] Dias;
    // 0: every copy is kept).
    int diasRecebidos() const;
    static constexpr int DiasRecebidosPadrao = 90;

    // How many days a run stays in the history ([Historico] Dias; 0: for good).
    int diasHistorico() const;
    static constexpr int DiasHistoricoPadrao = 365;

    // How many days a command's run log is kept in Registros ([Registros] Dias; 0: for good).
    int diasRegistros() const;
    static constexpr int DiasRegistrosPadrao = 30;

    // After how many days without new work from a tablet its agent needs attention
    // ([Situacao] DiasSemTrabalho).
    int diasSemTrabalho() const;
    static constexpr int DiasSemTrabalhoPadrao = 7;

    // The built-in default FTP account ([FtpPadrao]) and the tablet accounts ([Tablet1..4]).
    ContaFtp contaFtpPadrao() const;
    QList<ContaFtp> contasTablets() const;

    // The service password that opens the connection tab; empty means no service mode.
    QString senhaServico() const;

private:
    QString leImplantacao(const QString &secao, const QString &chave) const;
    // A whole number of zero or more; `padrao` for anything else or nothing.
    int leNaoNegativo(const QString &secao, const QString &chave, int padrao) const;
    QString leSenhaImplantacao(const QString &secao) const;
    ContaFtp leConta(const QString &secao) const;

    QString m_pasta;
    bool m_pastaDada = false;
};

// A path from Config.ini's GERAL section as this system uses it: Windows turns every "/"
// into "\", other systems every "\" into "/".
QString caminhoLocal(const QString &caminhoIni);
// The folder part of such a path, separator included ("" when there is none).
QString pastaDoCaminho(const QString &caminho);
