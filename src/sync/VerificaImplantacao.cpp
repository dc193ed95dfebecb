/*
 * Checks a deployment step by step and collects every finding instead of stopping at the first
 * problem. VerificaImplantacao builds a short-lived Verificacao, whose executa calls the checks in
 * a fixed order, and each one reports by appending to the shared m_itens through ok or falha. What
 * configIni and implantacaoIni return decides which database checks run, while the FTP and folder
 * checks run whenever the settings folder exists. Exceptions from the databases and the server are
 * turned into failed items where they occur. LinhaVerificacao then renders one item as a single
 * line of text.
 */
#include "sync/VerificaImplantacao.h"

#include "base/Erro.h"
#include "base/Ini.h"
#include "context/Agente.h"
#include "context/Configuracao.h"
#include "context/DM.h"
#include "context/IndicesHost.h"
#include "context/Painel.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"
#include "historico/SituacaoAgentes.h"
#include "import/ArquivoRecebido.h"
#include "mobile/ArquivoEnviado.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferenciaMobile.h"

#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// What every tablet file has: a template without them is not one.
const QStringList TabelasDoTablet{u"pessoas"_s,       u"domicilios"_s,    u"faa"_s,
                                  u"faamotvisitas"_s, u"profissionais"_s, u"usuarios"_s};

// Meant for one run per object: m_itens and m_problemas are never cleared, so a second executa
// would repeat the items and reuse the problems read the first time. It keeps references only, so
// the configuration and the panel must outlive it.
class Verificacao
{
public:
    Verificacao(const Configuracao &configuracao, Painel &painel)
        : m_cfg(configuracao), m_painel(painel)
    {}

    // The order matters beyond presentation: a missing settings folder ends the run with that
    // single item, and later checks stay silent about things an earlier one has already reported.
    QList<ItemVerificacao> executa()
    {
        if (!pastaDeConfiguracao())
            return m_itens;
        const bool comConfig = configIni();
        // Called even when configIni failed, so that one run shows the problems of both files.
        const bool implantacaoValida = implantacaoIni();
        if (comConfig) {
            // The host is opened only with settings a run could use.
            if (implantacaoValida)
                bancoDoQuelo();
            // The template and the working file depend on Config.ini alone, so a bad
            // Implantacao.ini does not hold them back.
            bancoModelo();
            bancoDeTrabalho();
        }
        // Runs even without a usable Config.ini, because the account comes from the panel; the
        // flag only decides whether a missing account is worth reporting.
        ftp(comConfig);
        subpastas();
        return m_itens;
    }

private:
    void ok(const QString &item, const QString &texto) { m_itens.append({item, true, texto}); }
    void falha(const QString &item, const QString &texto) { m_itens.append({item, false, texto}); }

    // The default is an empty string, so a missing key and an empty one look the same to the
    // callers, which test with isEmpty().
    QString geral(const QString &chave) const
    {
        return LeIni(m_cfg.arquivoConfig(), u"GERAL"_s, chave, QString());
    }

    // A file path of Config.ini [GERAL] as the runs take it.
    QString caminhoGeral(const QString &chave) const
    {
        // An empty value skips the path resolution, so an unset key stays recognisable as empty.
        const QString valor = geral(chave);
        return valor.isEmpty() ? valor : m_cfg.caminhoDaPasta(valor);
    }

    // The values of one file the runs could not use, one line each; whether there were none.
    bool valoresDe(const QString &item, const QString &arquivo)
    {
        bool nenhum = true;
        // Both files are read once, for both of their checks.
        if (!m_problemas)
            m_problemas = m_cfg.problemas(Configuracao::Verificacao::SemBancoHost);
        // Entries are matched by the exact text of the path, so callers must pass the path as
        // m_cfg gives it; a problem of another file is passed over here.
        for (const ProblemaConfiguracao &p : std::as_const(*m_problemas)) {
            if (p.arquivo == arquivo) {
                falha(item, p.texto);
                nenhum = false;
            }
        }
        return nenhum;
    }

    bool pastaDeConfiguracao()
    {
        const QString item = u"Pasta de configuração"_s;
        const QFileInfo pasta(m_cfg.pasta());
        // Also fails when the path exists but is a plain file.
        if (!pasta.isDir()) {
            falha(item, u"a pasta %1 não existe: crie-a, ou indique a pasta do Config.ini com "
                        u"--config PASTA."_s.arg(m_cfg.pasta()));
            return false;
        }
        ok(item, m_cfg.pasta());
        return true;
    }

    // Goes through three stages, and a failure in one ends the method: the file exists, the two
    // required keys are filled, and the values are usable. The OK item is added only after all
    // three, so a true result means that no failed item was added here.
    bool configIni()
    {
        const QString arquivo = m_cfg.arquivoConfig();
        // Returns before looking at the keys; otherwise a missing file would also be reported as
        // missing settings.
        if (!QFileInfo(arquivo).isFile()) {
            falha(u"Config.ini"_s,
                  u"o arquivo %1 não existe: copie para lá o exemplo docs/exemplos/Config.ini e "
                  u"preencha a seção [GERAL] (Database, DatabaseMobile, "
                  u"DatabaseMobile_modelo)."_s.arg(arquivo));
            return false;
        }
        QStringList faltam;
        // Both keys are tested before reporting, so one item names them together: with both empty
        // the text reads "falta [GERAL] Database e [GERAL] DatabaseMobile".
        for (const QString &chave : {u"Database"_s, u"DatabaseMobile"_s}) {
            if (geral(chave).isEmpty())
                faltam << u"[GERAL] "_s + chave;
        }
        if (!faltam.isEmpty()) {
            falha(u"Config.ini"_s, u"%1: falta %2 (o banco do Quelo, e o arquivo de trabalho dos "
                                   u"tablets)."_s.arg(arquivo, faltam.join(u" e "_s)));
            return false;
        }
        if (!valoresDe(u"Config.ini"_s, arquivo))
            return false;
        ok(u"Config.ini"_s, arquivo);
        return true;
    }

    // This file is optional: when it is absent and no problem was found for it, the item is still
    // OK and says that default values apply.
    bool implantacaoIni()
    {
        const QString arquivo = m_cfg.arquivoImplantacao();
        if (!valoresDe(u"Implantacao.ini"_s, arquivo))
            return false;
        ok(u"Implantacao.ini"_s,
           QFileInfo(arquivo).isFile() ? arquivo : u"não há (valores padrão)"_s);
        return true;
    }

    void bancoDoQuelo()
    {
        const QString item = u"Banco do Quelo"_s;
        // Read outside the try because the handlers below need both values for their messages.
        const QString banco = m_cfg.bancoHost();
        const QString usuario = m_cfg.usuarioBanco();
        try {
            TDM dm(m_cfg);
            const QList<Agente> agentes = LeAgentesMarcados(dm);
            // Agents whose card number is blank after trimming are counted but do not fail the
            // check: 5 marked agents with 2 blank cards give an OK item saying 5, with the 2
            // mentioned in brackets.
            int semCartao = 0;
            for (const Agente &a : agentes)
                semCartao += a.cns.trimmed().isEmpty() ? 1 : 0;
            QString texto = u"%1, usuário %2: %3 ACS marcados para tablet"_s.arg(banco, usuario)
                                .arg(agentes.size());
            if (semCartao > 0)
                texto +=
                    u" (%1 sem cartão SUS, que não recebem nem enviam arquivo)"_s.arg(semCartao);
            ok(item, texto);
            // Comes after the OK item, so index problems add lines of their own without hiding
            // that the database could be read.
            indices(dm);
        } catch (const Erro &e) {
            // Opening and the login already say which setting to check.
            if (e.natureza() == Erro::Natureza::BancoNaoAberto ||
                e.natureza() == Erro::Natureza::ContaRecusada)
                falha(item, e.mensagem());
            else
                falha(item, textoFalhaBanco(banco, usuario, e.mensagem()));
        } catch (const std::exception &e) {
            falha(item, textoFalhaBanco(banco, usuario, MensagemDoErro(e)));
        }
    }

    // One line for each index the runs need and the host lacks, with the statement that makes
    // it: the program never makes one itself.
    void indices(TDM &dm)
    {
        const QString item = u"Índices do banco do Quelo"_s;
        QList<IndiceHost> existentes;
        try {
            existentes = LeIndicesHost(dm);
        } catch (const Erro &e) {
            // Returns here because comparing against an empty list would report the needed indexes
            // as missing when they were merely not read.
            falha(item, u"não foi possível ler os índices do banco (%1)."_s.arg(e.mensagem()));
            return;
        }
        const QList<IndiceNecessario> faltam = IndicesFaltando(existentes);
        for (const IndiceNecessario &n : faltam)
            falha(item, u"falta um índice para %1; crie-o com: %2"_s.arg(n.para, n.criacao));
        if (faltam.isEmpty())
            ok(item, u"os %1 índices de que a exportação e a importação precisam existem"_s.arg(
                         IndicesNecessarios().size()));
    }

    // Shared by both handlers of bancoDoQuelo. The three values go into one arg call, which fills
    // the places in a single pass, so a "%1" inside the reason is not replaced again.
    static QString textoFalhaBanco(const QString &banco, const QString &usuario,
                                   const QString &motivo)
    {
        return u"não foi possível ler o banco %1 com o usuário %2. Confira Config.ini [GERAL] "
               u"Database (um arquivo, ou servidor/porta:caminho), o usuário em Implantacao.ini "
               u"[Banco] Usuario e a senha (comando: senha Banco). (%3)"_s.arg(
                   banco, usuario.isEmpty() ? u"(nenhum)"_s : usuario, motivo);
    }

    void bancoModelo()
    {
        const QString item = u"Banco modelo"_s;
        const QString modelo = m_cfg.caminhoDaPasta(m_cfg.modeloEscrito());
        // Tested before opening, since SQLite by default creates a database file that is not
        // there.
        if (!QFileInfo(modelo).isFile()) {
            falha(item, u"o arquivo %1 (Config.ini [GERAL] DatabaseMobile_modelo) não existe: "
                        u"crie-o com o comando criar-modelo %1."_s.arg(modelo));
            return;
        }
        try {
            MobileConnection conexao;
            conexao.setParam(u"Database"_s, modelo);
            conexao.open();
            QSet<QString> tabelas;
            {
                // The inner block destroys the query before the connection it uses is closed.
                MobileQuery q(&conexao);
                // Names are lowered because the set compares case-sensitively and TabelasDoTablet
                // is in lower case: a table created as PESSOAS still counts as "pessoas".
                q.sql() << u"select lower(name) as nome from sqlite_master where type = 'table'"_s;
                q.open();
                q.fetchAll();
                for (q.first(); !q.eof(); q.next())
                    tabelas.insert(q.fieldByName(u"nome"_s));
            }
            conexao.close();
            QStringList faltam;
            for (const QString &t : TabelasDoTablet) {
                if (!tabelas.contains(t))
                    faltam << t;
            }
            if (!faltam.isEmpty()) {
                falha(item, u"o arquivo %1 não é um banco dos tablets (faltam as tabelas %2): "
                            u"crie um novo com o comando criar-modelo ARQUIVO e ponha o seu "
                            u"caminho em Config.ini [GERAL] DatabaseMobile_modelo."_s.arg(
                                modelo, faltam.join(u", "_s)));
                return;
            }
            ok(item, modelo);
        } catch (const std::exception &e) {
            // A file that is not a database ends up here, when opening it or running the query
            // raises.
            falha(item,
                  u"o arquivo %1 não pôde ser lido como banco dos tablets: crie um novo "
                  u"com o comando criar-modelo ARQUIVO. (%2)"_s.arg(modelo, MensagemDoErro(e)));
        }
    }

    // Judges only by file system permissions and never opens the file, which may legitimately not
    // exist yet.
    void bancoDeTrabalho()
    {
        const QString item = u"Arquivo de trabalho"_s;
        const QString trabalho = caminhoGeral(u"DatabaseMobile"_s);
        const QFileInfo arquivo(trabalho);
        const QFileInfo pasta(arquivo.absolutePath());
        if (!pasta.isDir()) {
            falha(item, u"a pasta %1 de Config.ini [GERAL] DatabaseMobile não existe: crie-a ou "
                        u"corrija o caminho."_s.arg(pasta.filePath()));
            return;
        }
        // An existing file must itself be writable; for one still to be created, the folder must
        // be.
        if (arquivo.exists() ? !arquivo.isWritable() : !pasta.isWritable()) {
            falha(item, u"%1 (Config.ini [GERAL] DatabaseMobile) não pode ser gravado por este "
                        u"usuário: corrija as permissões ou o caminho."_s.arg(trabalho));
            return;
        }
        ok(item, arquivo.exists() ? trabalho : trabalho + u" (criado no primeiro recebimento)"_s);
    }

    void ftp(bool comConfig)
    {
        const QString item = u"Servidor FTP"_s;
        // The account the runs connect with: the window's boxes, Config.ini on the command line.
        const ContaFtp conta = m_painel.contaFtp();
        // Only host and user decide whether there is an account; an empty password goes on to the
        // login, and the server's answer is reported.
        if (conta.host.isEmpty() || conta.usuario.isEmpty()) {
            // Without Config.ini there is no account to look at: already told.
            if (!comConfig && !QFileInfo(m_cfg.arquivoConfig()).isFile())
                return;
            falha(item, u"não há conta do FTP em Config.ini [Tablets]: grave-a com o comando "
                        u"conta-ftp --usuario USUARIO --host HOST (ou na página Conexão)."_s);
            return;
        }
        OpcoesFtp opcoes;
        try {
            opcoes = LeOpcoesFtp(m_cfg);
        } catch (const Erro &) {
            // Already told with Implantacao.ini.
            return;
        }
        const QString tls = opcoes.tls == TlsFtp::Exigir ? u" com TLS"_s : QString();
        try {
            // Login, folder checks and logout share one try. The client has a panel, so connect
            // also refuses when another FTP session is under way, and that too becomes a failed
            // item.
            FtpClient cliente(m_painel, opcoes);
            cliente.connect(conta);
            // Added as soon as the login succeeds, so a connection lost later adds a failed item
            // after this one.
            ok(item, u"%1%2, usuário %3"_s.arg(conta.host, tls, conta.usuario));
            pastaFtp(cliente, PastaDosAgentes);
            pastaFtp(cliente, {u"downloads"_s});
            // Logging out explicitly keeps the window answering meanwhile; when an exception skips
            // this line, the client's destructor ends the session.
            cliente.quit();
        } catch (const std::exception &e) {
            falha(item, u"%1 Confira o endereço, o usuário e a senha com o comando conta-ftp "
                        u"--usuario USUARIO --host HOST (ou na página Conexão)."_s.arg(
                            MensagemDoErro(e)));
        }
    }

    void pastaFtp(FtpClient &cliente, const QStringList &pastas)
    {
        const QString caminho = pastas.join(u'/');
        const QString item = u"Pasta %1 do FTP"_s.arg(caminho);
        // changeDir is relative to the folder entered last, so without this the second check would
        // look for "downloads" inside the agents' folder.
        cliente.voltaAoInicio();
        // When the session was lost, reconnecting either restores it for the next folder or throws
        // out of this method, leaving this folder without an item.
        try {
            cliente.changeDir(pastas);
            ok(item, u"existe"_s);
        } catch (const Erro &) {
            // A folder that is not there fails the request, not the session.
            if (!cliente.connected())
                cliente.reconnect(m_cfg.tempoLimiteFtp());
            falha(item, u"não existe no servidor: crie a pasta %1 na pasta inicial da conta "
                        u"(o primeiro envio também a cria)."_s.arg(caminho));
        }
    }

    void subpastas()
    {
        const QString item = u"Pastas do programa"_s;
        QStringList problemas;
        if (!QFileInfo(m_cfg.pasta()).isWritable())
            problemas << m_cfg.pasta();
        // A subfolder that does not exist yet is accepted; one that exists must be a writable
        // folder, so a plain file with that name counts as a problem.
        for (const QString &pasta : {PastaRecebidos(m_cfg), PastaEnviados(m_cfg),
                                     QDir(m_cfg.pasta()).filePath(u"Registros"_s)}) {
            const QFileInfo info(pasta);
            if (info.exists() && !(info.isDir() && info.isWritable()))
                problemas << pasta;
        }
        if (!problemas.isEmpty()) {
            falha(item,
                  u"não podem ser gravadas por este usuário: %1. Corrija as permissões."_s.arg(
                      problemas.join(u", "_s)));
            return;
        }
        ok(item, u"%1 e as suas pastas Recebidos, Enviados e Registros podem ser gravadas"_s.arg(
                     m_cfg.pasta()));
    }

    const Configuracao &m_cfg;
    Painel &m_painel;
    QList<ItemVerificacao> m_itens;
    // Empty until valoresDe first fills it; the optional tells "not read yet" from "read, and no
    // problems found".
    std::optional<QList<ProblemaConfiguracao>> m_problemas;
};

} // namespace

QList<ItemVerificacao> VerificaImplantacao(const Configuracao &configuracao, Painel &painel)
{
    return Verificacao(configuracao, painel).executa();
}

QString LinhaVerificacao(const ItemVerificacao &item)
{
    // One line per check, whatever the engines' texts hold.
    QString texto = item.texto;
    // The pair is replaced first, so a Windows line break becomes one space and not two.
    texto.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ').replace(u'\r', u' ');
    // Both prefixes are seven characters wide, which lines up the item names.
    return (item.ok ? u"OK     "_s : u"FALHA  "_s) + item.item + u": "_s + texto;
}
