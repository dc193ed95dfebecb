#include "app/LinhaComando.h"

#include "app/ComandoSituacao.h"
#include "app/ComandosSenha.h"
#include "app/LogDoComando.h"
#include "app/PainelConsole.h"
#include "app/ResumoDoComando.h"
#include "app/SaidaConsole.h"
#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Texto.h"
#include "base/Versao.h"
#include "context/Agente.h"
#include "context/Configuracao.h"
#include "context/DM.h"
#include "context/ParametrosMobileHost.h"
#include "context/TravaPasta.h"
#include "export/ExportaParaMobile.h"
#include "historico/SituacaoAgentes.h"
#include "import/ImportaDoMobile.h"
#include "mobile/ModeloMobile.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "sync/VerificaImplantacao.h"
#include "transfer/ArquivoConexao.h"
#include "transfer/ContaConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QTextStream &saida()
{
    return SaidaConsole::saida();
}

QTextStream &erros()
{
    return SaidaConsole::erros();
}

// Writes TabletsConexao.txt and uploads it with the account of Config.ini [Tablets] (or the
// default account), as the connection tab's button does.
int publicaConexao(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (!argumentos.isEmpty()) {
        erros() << "O comando publicar-conexao não aceita argumentos: " << argumentos.join(u' ')
                << Qt::endl;
        return 2;
    }
    try {
        // The lock is declared first, so it is held before the panel and database objects exist
        // and is destroyed after them. The other runs keep this order too.
        const TravaPasta trava(u"envio do arquivo de conexão"_s);
        PainelConsole painel(LeContaFtp(configuracao));
        TDM dm(configuracao);
        // Status 1 means the publication ran but did not succeed; an Erro, such as one thrown on
        // the way there, gives 2.
        return PublicaArquivoConexao(dm, painel) ? 0 : 1;
    } catch (const Erro &e) {
        erros() << e.mensagem() << Qt::endl;
        return 2;
    }
}

// Imports the work of the agent whose professional code is CODIGO (the card number comes
// from the host), as the import button does; with --arquivo, from that file (a copy kept in
// Recebidos) instead of the FTP server.
int importa(const Configuracao &configuracao, const QStringList &argumentos)
{
    const bool comArquivo = argumentos.size() == 3 && argumentos.at(1) == u"--arquivo";
    if ((argumentos.size() != 1 && !comArquivo) || !EhNumero(argumentos.first())) {
        erros() << "Uso: importar CODIGO [--arquivo CAMINHO] (o código numérico do profissional)"
                << Qt::endl;
        return 2;
    }
    const QString codigo = argumentos.first();
    try {
        const TravaPasta trava(u"importação"_s);
        PainelConsole painel(LeContaFtp(configuracao));
        TDM dm(configuracao);
        dm.ConfiguraConexoes();
        const std::optional<Agente> agente = LocalizaAgente(dm.IBQLivre, codigo);
        if (!agente || agente->cns.isEmpty()) {
            if (agente)
                erros() << "O profissional " << codigo << " não tem cartão SUS cadastrado.";
            else
                erros() << "Profissional não encontrado: " << codigo;
            erros() << Qt::endl;
            return 2;
        }
        ResumoDoComando::nomeia(*agente);
        const Resultado resultado = comArquivo
                                        ? ImportaArquivo(dm, painel, agente->cns, argumentos.at(2))
                                        : ImportaDoMobile(dm, painel, agente->cns);
        if (!resultado.ok()) {
            erros() << resultado.texto() << Qt::endl;
            return 1;
        }
        painel.mensagem(QStringLiteral("Processo concluído!"), QString(),
                        Painel::Icone::Informacao);
        return 0;
    } catch (const Erro &e) {
        erros() << e.mensagem() << Qt::endl;
        return 2;
    }
}

// Exports the agent whose professional code is CODIGO, as the export button does: the options
// saved in the host database, the card number of the agent's record, and the window of the
// batch run (90 days before today to today) unless --de or --ate give its ends.
int exporta(const Configuracao &configuracao, QStringList argumentos)
{
    if (argumentos.isEmpty() || argumentos.first().startsWith(u"--")) {
        erros() << "Uso: exportar CODIGO [--de DD/MM/AAAA] [--ate DD/MM/AAAA]" << Qt::endl;
        return 2;
    }
    const QString codigo = argumentos.takeFirst();
    const PeriodoVisitas padrao = PeriodoPadraoVisitas(QDate::currentDate());
    QString de = padrao.inicial;
    QString ate = padrao.final;
    while (!argumentos.isEmpty()) {
        const QString opcao = argumentos.takeFirst();
        if ((opcao != u"--de" && opcao != u"--ate") || argumentos.isEmpty()) {
            erros() << "Uso: exportar CODIGO [--de DD/MM/AAAA] [--ate DD/MM/AAAA]" << Qt::endl;
            return 2;
        }
        const QString data = argumentos.takeFirst();
        // Checked here, before the template is emptied, rather than by the visit select.
        if (!textoParaData(data).isValid()) {
            erros() << "Data inválida em " << opcao << ": " << data << Qt::endl;
            return 2;
        }
        (opcao == u"--de" ? de : ate) = data;
    }
    try {
        const TravaPasta trava(u"exportação"_s);
        PainelConsole painel(LeContaFtp(configuracao));
        TDM dm(configuracao);
        dm.ConfiguraConexoesModelo();
        ParametrosMobile parametros;
        CarregaParametrosMobile(dm, parametros);
        // Without such a professional the export stops and says so.
        const std::optional<Agente> agente = LocalizaAgente(dm.IBQLivre, codigo);
        const QString cns = agente ? agente->cns : QString();
        if (agente)
            ResumoDoComando::nomeia(*agente);

        const Resultado resultado = ExportaParaMobile(dm, painel, codigo, cns, de, ate, parametros);
        if (!resultado.ok()) {
            // An early stop has already told its reason.
            if (resultado.tipo() != Resultado::Tipo::Parada)
                erros() << resultado.texto() << Qt::endl;
            return 1;
        }
        painel.mensagem(QStringLiteral("Processo concluído!"), QString(),
                        Painel::Icone::Informacao);
        return 0;
    } catch (const std::exception &e) {
        erros() << QString::fromUtf8(e.what()) << Qt::endl;
        return 2;
    }
}

// One batch run, as the button "Baixar da Nuvem e receber no Quelo / Enviar do Quelo para a
// Nuvem Atualizado" does, with the options saved in the host database. Exit 0 when every marked
// agent was received and sent, 1 when the run reached its final line with agents listed, 2 when
// an error ended it: what cron and systemd need to tell a day that needs a look.
int sincroniza(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (!argumentos.isEmpty()) {
        erros() << "O comando sincronizar não aceita argumentos: " << argumentos.join(u' ')
                << Qt::endl;
        return 2;
    }
    try {
        const TravaPasta trava(DescricaoSincronizacao);
        PainelConsole painel(LeContaFtp(configuracao));
        TDM dm(configuracao);
        dm.ConfiguraConexoes();
        ParametrosMobile parametros;
        CarregaParametrosMobile(dm, parametros);
        ControlesFixos controles(parametros);
        int listados = 0;
        if (SincronizaTodos(dm, painel, controles, RelogioDoSistema, QString(), nullptr,
                            &listados) != FimSincronizacao::Concluida)
            return 2;
        // The summary's names; the host is still reachable once the run went to its end.
        try {
            for (const Agente &agente : LeAgentesMarcados(dm))
                ResumoDoComando::nomeia(agente);
        } catch (const std::exception &) {
            // The cards alone, then.
        }
        return listados > 0 ? 1 : 0;
    } catch (const std::exception &e) {
        erros() << QString::fromUtf8(e.what()) << Qt::endl;
        return 2;
    }
}

// Looks at the deployment without changing anything: one line per check, 0 when all are OK.
// It takes no lock, so it also runs beside a run under way.
int verifica(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (!argumentos.isEmpty()) {
        erros() << "O comando verificar não aceita argumentos: " << argumentos.join(u' ')
                << Qt::endl;
        return 2;
    }
    PainelConsole painel(LeContaFtp(configuracao));
    bool tudoOk = true;
    for (const ItemVerificacao &item : VerificaImplantacao(configuracao, painel)) {
        saida() << LinhaVerificacao(item) << Qt::endl;
        tudoOk = tudoOk && item.ok;
    }
    return tudoOk ? 0 : 1;
}

// Makes an empty template mobile database at FILE from the schema built into the program.
int criaModelo(const QStringList &argumentos)
{
    // Needs neither settings nor lock, as it touches only the file named, so the table wraps it to
    // fit the common signature.
    if (argumentos.size() != 1) {
        erros() << "Uso: criar-modelo ARQUIVO" << Qt::endl;
        return 2;
    }
    try {
        CriaModeloMobile(argumentos.first());
        saida() << "Banco modelo criado: " << argumentos.first() << Qt::endl;
        return 0;
    } catch (const std::exception &e) {
        erros() << QString::fromUtf8(e.what()) << Qt::endl;
        return 2;
    }
}

// What a command leaves of its run: its log in Registros, and the summary at its end.
enum class Registro
{
    Nenhum,
    Log,
    LogEResumo,
};

struct Comando
{
    QString nome;
    int (*executa)(const Configuracao &, const QStringList &);
    Registro registro = Registro::Nenhum;
    // The settings a run with a log needs, checked before its log is made.
    Configuracao::Verificacao verificacao = Configuracao::Verificacao::Completa;
};

// Every command the parser accepts; --help names each.
const QList<Comando> &tabelaComandos()
{
    static const QList<Comando> tabela{
        {u"verificar"_s, verifica},
        {u"criar-modelo"_s,
         [](const Configuracao &, const QStringList &a) { return criaModelo(a); }},
        {u"publicar-conexao"_s, publicaConexao, Registro::Log,
         Configuracao::Verificacao::SemBancoHost},
        {u"importar"_s, importa, Registro::LogEResumo},
        {u"exportar"_s, [](const Configuracao &c, const QStringList &a) { return exporta(c, a); },
         Registro::LogEResumo},
        {u"sincronizar"_s, sincroniza, Registro::LogEResumo},
        {u"situacao"_s,
         [](const Configuracao &c, const QStringList &a) {
             return ComandoSituacao(c, a, saida(), erros());
         }},
        {u"conta-ftp"_s,
         [](const Configuracao &c, const QStringList &a) {
             return ComandoContaFtp(c, a, saida(), erros());
         }},
        {u"senha"_s, [](const Configuracao &c,
                        const QStringList &a) { return ComandoSenha(c, a, saida(), erros()); }},
    };
    return tabela;
}

// The settings folder whose lock the runs take while the command line runs, the one before
// afterwards (tests run the command line many times in one process, on folders that go).
class PastaDaTrava
{
public:
    // The previous folder is saved in the initialiser, before the body replaces it; the other way
    // round the destructor would restore the new folder.
    explicit PastaDaTrava(const QString &pasta) : m_anterior(TravaPasta::pasta())
    {
        TravaPasta::definePasta(pasta);
    }
    ~PastaDaTrava() { TravaPasta::definePasta(m_anterior); }
    // A copy would restore the old folder when it died, while the original was still in use.
    PastaDaTrava(const PastaDaTrava &) = delete;
    PastaDaTrava &operator=(const PastaDaTrava &) = delete;

private:
    QString m_anterior;
};

} // namespace

namespace LinhaComando {

namespace {

// What follows a usage error: one line, not the whole help.
const char *const ParaAjuda = "Veja os comandos e as opções com --help.";

} // namespace

QString ajuda()
{
    return QStringLiteral(
        "Uso: QueloIntegradorMobile [--config PASTA] [COMANDO]\n"
        "\n"
        "Sem comando, abre a janela do Integrador Mobile (uma só por sessão: chamado de novo,\n"
        "traz à frente a que já está aberta). Fechar a janela a esconde na área de notificação;\n"
        "o programa continua rodando, com o agendamento, até o \"Fechar\" do ícone.\n"
        "\n"
        "Comandos:\n"
        "  verificar        confere a implantação sem mudar nada: os arquivos de configuração,\n"
        "                   o banco do Quelo e os seus índices, o banco modelo, a conta e as\n"
        "                   pastas do FTP e as pastas do programa; uma linha OK ou FALHA (com o\n"
        "                   que fazer) por item;\n"
        "                   status 0 quando tudo está OK, 1 quando algo falhou\n"
        "  criar-modelo ARQUIVO\n"
        "                   cria um banco modelo vazio dos tablets em ARQUIVO\n"
        "  publicar-conexao grava o TabletsConexao.txt e o envia à pasta downloads do FTP\n"
        "  importar CODIGO [--arquivo CAMINHO]\n"
        "                   baixa do FTP o arquivo do ACS de código CODIGO e o recebe no Quelo;\n"
        "                   com --arquivo, recebe o arquivo CAMINHO (uma cópia de Recebidos)\n"
        "  exportar CODIGO [--de DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
        "                   envia ao FTP os dados do ACS de código CODIGO (visitas dos últimos\n"
        "                   90 dias, salvo outras datas)\n"
        "  sincronizar      recebe no Quelo o trabalho de todos os ACS marcados para tablet e\n"
        "                   envia a cada um o arquivo atualizado (o mesmo que o botão da janela)\n"
        "  situacao [--json]\n"
        "                   mostra, pelo histórico das execuções, como está cada ACS marcado\n"
        "                   para tablet (último recebimento e envio, último trabalho do tablet,\n"
        "                   registros separados à espera); status 0 quando nenhum precisa de\n"
        "                   atenção, 1 quando algum precisa, 2 quando o banco do Quelo ou o\n"
        "                   histórico não puderam ser lidos\n"
        "  conta-ftp --usuario USUARIO --host HOST\n"
        "                   grava no Config.ini a conta do FTP, como a página Conexão\n"
        "  senha SECAO      grava no Implantacao.ini a senha da seção SECAO: Banco, FtpPadrao,\n"
        "                   Tablet1, Tablet2, Tablet3, Tablet4 ou Servico\n"
        "\n"
        "A senha de conta-ftp e de senha vem da entrada padrão, nunca da linha de comando: num\n"
        "terminal ela é pedida duas vezes, sem aparecer; senão, é a primeira linha da entrada,\n"
        "exatamente como veio (espaços incluídos). Ela é gravada embaralhada.\n"
        "\n"
        "Só uma operação (exportação, importação, sincronização ou envio do arquivo de\n"
        "conexão) por pasta de configuração de cada vez: com outra em andamento, em outro\n"
        "processo ou na janela, o comando não começa nada e termina com status 2.\n"
        "exportar, importar e sincronizar terminam com um resumo: para cada ACS, se foi\n"
        "recebido e enviado (ou o que falhou) e o que foi gravado. Num terminal, uma linha de\n"
        "progresso (ACS, etapa, registros) fica no lugar das linhas do registro da execução.\n"
        "O registro completo de cada exportar, importar, sincronizar e publicar-conexao fica\n"
        "na pasta Registros da pasta de configuração, um arquivo por execução, por\n"
        "[Registros] Dias do Implantacao.ini (30 dias; 0: para sempre).\n"
        "Status de saída: 0 quando deu certo (sincronizar: todos os ACS marcados recebidos e\n"
        "enviados), 1 quando o resultado não foi \"ok\" (sincronizar: chegou ao fim com ACS na\n"
        "lista de problemas), 2 para erro, uso errado ou recusa.\n"
        "\n"
        "Opções:\n"
        "  --config PASTA   pasta do Config.ini e do Implantacao.ini (em lugar da pasta do\n"
        "                   programa)\n"
        "  --detalhes       num terminal, mostra as linhas do registro da execução (uma por\n"
        "                   registro) em lugar da linha de progresso\n"
        "  --arquivo CAMINHO\n"
        "                   (de importar) recebe o arquivo CAMINHO em vez de baixá-lo do FTP\n"
        "  --de DD/MM/AAAA, --ate DD/MM/AAAA\n"
        "                   (de exportar) início e fim do período das visitas enviadas\n"
        "  --json           (de situacao) a mesma tabela em JSON, um objeto por ACS\n"
        "  --usuario USUARIO, --host HOST\n"
        "                   (de conta-ftp) usuário e endereço (host ou host:porta) do FTP\n"
        "  --help, -h       mostra esta ajuda\n"
        "  --version        mostra a versão do programa\n");
}

// Tells from the raw arguments, program name first, whether no command or other option was given,
// without running or printing anything. "prog --config P" gives true, "prog --config P situacao"
// and "prog --help" give false. Whether the folder exists is not checked.
bool semComando(const QStringList &argumentos)
{
    QStringList resto = argumentos.mid(1);
    while (!resto.isEmpty() && resto.first() == u"--config") {
        resto.removeFirst();
        // A --config without its folder is a usage error, not a request without a command; executa
        // is the one that reports it.
        if (resto.isEmpty())
            return false;
        resto.removeFirst();
    }
    return resto.isEmpty();
}

int executa(const QStringList &argumentos, const std::function<int(const Configuracao &)> &janela)
{
    QStringList resto = argumentos.mid(1);
    QString pasta;
    bool detalhes = false;
    // A command never begins with "-": whatever does is an option ("-h" too).
    while (!resto.isEmpty() && resto.first().startsWith(u'-')) {
        const QString opcao = resto.takeFirst();
        if (opcao == u"--help" || opcao == u"-h") {
            saida() << ajuda();
            return 0;
        }
        if (opcao == u"--version") {
            saida() << TituloAplicacao << ' ' << VersaoPrograma << '\n';
            return 0;
        }
        if (opcao == u"--detalhes") {
            detalhes = true;
            continue;
        }
        if (opcao == u"--config") {
            if (resto.isEmpty()) {
                erros() << "A opção --config precisa de uma pasta.\n";
                return 2;
            }
            pasta = resto.takeFirst();
            if (!QFileInfo(pasta).isDir()) {
                erros() << "A pasta de configuração não existe: " << pasta << '\n';
                return 2;
            }
            continue;
        }
        erros() << "Opção desconhecida: " << opcao << ". " << ParaAjuda << '\n';
        return 2;
    }
    SaidaConsole::inicia(detalhes);
    // The check of a deployment makes nothing, not even the default folder.
    const QString programa = QCoreApplication::applicationDirPath();
    const QString pastaUsada = !pasta.isEmpty() ? pasta
                               : resto.value(0) == u"verificar"
                                   ? Configuracao::pastaPadrao(programa)
                                   : Configuracao::preparaPastaPadrao(programa);
    const Configuracao configuracao(pastaUsada, !pasta.isEmpty());
    // The runs of the window and of every command take this folder's lock.
    const PastaDaTrava pastaDaTrava(configuracao.pasta());

    if (resto.isEmpty() && janela)
        return janela(configuracao);
    if (resto.isEmpty()) {
        erros() << "Esta versão do Integrador Mobile foi compilada sem a janela; use um dos "
                   "comandos. "
                << ParaAjuda << '\n';
        return 2;
    }
    const QString comando = resto.takeFirst();
    for (const Comando &c : tabelaComandos()) {
        if (comando != c.nome)
            continue;
        std::optional<LogDoComando> log;
        if (c.registro != Registro::Nenhum) {
            // A setting the run cannot use ends it before anything is written, its log too.
            try {
                configuracao.exigeValida(c.verificacao);
            } catch (const Erro &e) {
                erros() << e.mensagem() << Qt::endl;
                return 2;
            }
            log.emplace(configuracao, comando);
        }
        // Ended before the log: the summary goes into it.
        std::optional<ResumoDoComando> resumo;
        if (c.registro == Registro::LogEResumo)
            resumo.emplace(log->caminho());
        return c.executa(configuracao, resto);
    }
    erros() << "Comando desconhecido: " << comando << ". " << ParaAjuda << '\n';
    return 2;
}

// Reads the names from the table that executa searches, in the same order, so the list cannot
// differ from what is accepted.
QStringList comandos()
{
    QStringList nomes;
    for (const Comando &c : tabelaComandos())
        nomes << c.nome;
    return nomes;
}

} // namespace LinhaComando
