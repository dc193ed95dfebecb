// Every command the parser accepts, in the order --help lists them.
#include "app/Comando.h"
#include "app/ComandoCriarModelo.h"
#include "app/ComandoExportar.h"
#include "app/ComandoImportar.h"
#include "app/ComandoPublicarConexao.h"
#include "app/ComandoSincronizar.h"
#include "app/ComandoSituacao.h"
#include "app/ComandoVerificar.h"
#include "app/ComandosSenha.h"
#include "app/LinhaComando.h"
#include "app/SaidaConsole.h"

using namespace Qt::StringLiterals;

namespace LinhaComando {

// The table is built on the first call, and later calls return the same object. C++ makes that
// first initialization safe even when threads race to it.
const QList<Comando> &comandos()
{
    using enum Configuracao::Verificacao;
    // Each row is filled by position: name, usage line, help lines, function, then optionally the
    // Registro and the Verificacao. A row that stops early takes Comando's defaults for the rest,
    // so publicar-conexao must spell out Registro::Log to reach SemBancoHost, while importar stops
    // at LogEResumo. The help is a list of strings already broken into lines, so a longer text
    // needs another element.
    static const QList<Comando> tabela{
        {u"verificar"_s,
         u"verificar"_s,
         {u"confere a implantação sem mudar nada: os arquivos de configuração,"_s,
          u"o banco do Quelo e os seus índices, o banco modelo, a conta e as"_s,
          u"pastas do FTP e as pastas do programa; uma linha OK ou FALHA (com o"_s,
          u"que fazer) por item; status 0 quando tudo está OK, 1 quando algo falhou"_s},
         ComandoVerificar},
        {u"criar-modelo"_s,
         u"criar-modelo ARQUIVO"_s,
         {u"cria um banco modelo vazio dos tablets em ARQUIVO"_s},
         ComandoCriarModelo},
        {u"publicar-conexao"_s,
         u"publicar-conexao"_s,
         {u"grava o TabletsConexao.txt e o envia à pasta downloads do FTP"_s},
         ComandoPublicarConexao,
         Registro::Log,
         SemBancoHost},
        {u"importar"_s,
         u"importar CODIGO [--arquivo CAMINHO]"_s,
         {u"baixa do FTP o arquivo do ACS de código CODIGO e o recebe no Quelo;"_s,
          u"com --arquivo, recebe o arquivo CAMINHO (uma cópia de Recebidos)"_s},
         ComandoImportar,
         Registro::LogEResumo},
        {u"exportar"_s,
         u"exportar CODIGO [--de DD/MM/AAAA] [--ate DD/MM/AAAA]"_s,
         {u"envia ao FTP os dados do ACS de código CODIGO (visitas dos últimos"_s,
          u"90 dias, salvo outras datas)"_s},
         ComandoExportar,
         Registro::LogEResumo},
        {u"sincronizar"_s,
         u"sincronizar"_s,
         {u"recebe no Quelo o trabalho de todos os ACS marcados para tablet e"_s,
          u"envia a cada um o arquivo atualizado (o mesmo que o botão da janela)"_s},
         ComandoSincronizar,
         Registro::LogEResumo},
        {u"situacao"_s,
         u"situacao [--json]"_s,
         {u"mostra, pelo histórico das execuções, como está cada ACS marcado"_s,
          u"para tablet (último recebimento e envio, último trabalho do tablet,"_s,
          u"registros separados à espera); status 0 quando nenhum precisa de"_s,
          u"atenção, 1 quando algum precisa, 2 quando o banco do Quelo ou o"_s,
          u"histórico não puderam ser lidos"_s},
         [](const Configuracao &c, const QStringList &a) {
             // ComandoSituacao also takes the two streams it writes to, so a lambda without
             // captures fits it to the two-argument form the table calls. The streams are fetched
             // when the command runs, not when the table is built, and the status goes back
             // unchanged, since the help promises 0, 1 or 2.
             return ComandoSituacao(c, a, SaidaConsole::saida(), SaidaConsole::erros());
         }},
        {u"conta-ftp"_s,
         u"conta-ftp --usuario USUARIO --host HOST"_s,
         {u"grava no Config.ini a conta do FTP, como a página Conexão"_s},
         [](const Configuracao &c, const QStringList &a) {
             // Adapted as situacao is: the streams are supplied here, and the arguments pass
             // through untouched for the command to interpret.
             return ComandoContaFtp(c, a, SaidaConsole::saida(), SaidaConsole::erros());
         }},
        {u"senha"_s,
         u"senha SECAO"_s,
         {u"grava no Implantacao.ini a senha da seção SECAO: Banco, FtpPadrao,"_s,
          u"Tablet1, Tablet2, Tablet3, Tablet4 ou Servico"_s},
         [](const Configuracao &c, const QStringList &a) {
             // The usage line asks only for the section, so the password is not among the
             // documented arguments.
             return ComandoSenha(c, a, SaidaConsole::saida(), SaidaConsole::erros());
         }},
    };
    // The reference stays valid until static objects are destroyed at exit, so callers may keep
    // pointers to rows.
    return tabela;
}

} // namespace LinhaComando
