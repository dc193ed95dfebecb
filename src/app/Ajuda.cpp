// The text of --help: the list of commands comes from their table.
#include "app/Comando.h"
#include "app/LinhaComando.h"

using namespace Qt::StringLiterals;

namespace {

// Where a command's description starts; a usage longer than the space before it takes a line of
// its own.
constexpr qsizetype ColunaDescricao = 19;

// Lays out one command as lines that each end in a newline: the usage after a two-space margin,
// then the description lines starting at ColunaDescricao. A short usage shares its line with the
// first description line; a longer one stands alone and the whole description goes below it.
QString entrada(const Comando &comando)
{
    const QString margem = u"  "_s;
    // The 1 is the space that must separate usage and description: 19 - 2 - 1 leaves 16
    // characters, so a usage of 16 still shares its line and one of 17 does not.
    const qsizetype largura = ColunaDescricao - margem.size() - 1;
    QString texto = margem + comando.uso;
    // Index of the next description line to write; it stays 0 when the usage takes a line of its
    // own.
    qsizetype linha = 0;
    // The emptiness test guards at(), which needs an existing element; a command without
    // description gets its usage line alone. The increment keeps the loop below from repeating the
    // line placed here.
    if (comando.uso.size() <= largura && !comando.descricao.isEmpty())
        texto = margem + comando.uso.leftJustified(largura) + u' ' + comando.descricao.at(linha++);
    texto += u'\n';
    for (; linha < comando.descricao.size(); ++linha)
        texto += QString(ColunaDescricao, u' ') + comando.descricao.at(linha) + u'\n';
    return texto;
}

} // namespace

namespace LinhaComando {

// Joins a fixed introduction, one entry per command in the order of the table, and fixed closing
// notes. A new command appears by itself, but its options and exit statuses must be written by
// hand in the closing text.
QString ajuda()
{
    QString texto = QStringLiteral(
        "Uso: QueloIntegradorMobile [--config PASTA] [COMANDO]\n"
        "\n"
        "Sem comando, abre a janela do Integrador Mobile (uma só por sessão: chamado de novo,\n"
        "traz à frente a que já está aberta). Fechar a janela a esconde na área de notificação;\n"
        "o programa continua rodando, com o agendamento, até o \"Fechar\" do ícone.\n"
        "\n"
        "Comandos:\n");
    for (const Comando &c : comandos())
        texto += entrada(c);
    // The leading newline makes the blank line after the last entry, which already ended its own.
    // The options below are aligned by hand to the same 19 columns, so a change of ColunaDescricao
    // has to be repeated here.
    texto += QStringLiteral(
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
    return texto;
}

} // namespace LinhaComando
