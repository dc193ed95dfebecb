// "Reimportar" of the history dialog: the received copy that holds a record set aside imported
// again for its agent, under the window's one-operation rules, as "Baixar" imports a download.
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "import/ArquivoRecebido.h"
#include "import/ImportaDoMobile.h"
#include "ui/ContextoJanela.h"
#include "ui/DialogoHistorico.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTableWidget>

using namespace Qt::StringLiterals;

void DialogoHistorico::BReimportarClick()
{
    const int linha = GSeparados->currentRow();
    if (linha < 0 || linha >= m_separados.size())
        return;
    const RegistroSeparado registro = m_separados.at(linha);

    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"reimportação"_s, OperacaoEmAndamento::Alcance::Pasta))
        return;
    TDM &dm = m_contexto.DM();
    // Copies older than the deployment's days are deleted: say so rather than run and fail.
    const QString pasta = PastaRecebidos(dm.configuracao());
    const QString arquivo = QDir(pasta).filePath(registro.copia);
    if (registro.copia.isEmpty() || !QFileInfo(arquivo).isFile()) {
        marca.reset();
        m_contexto.mensagem(u"A cópia recebida \"%1\" não está mais em %2: não há o que "
                            u"reimportar."_s.arg(registro.copia, QDir::toNativeSeparators(pasta)),
                            QString(), Painel::Icone::Aviso);
        return;
    }
    const auto fim = qScopeGuard([this] { m_contexto.execucaoTerminou(); });

    Painel &painel = m_contexto.painel();
    painel.setProgressoAgentesMaximo(2);
    painel.setProgressoAgentes(1);
    const Resultado resultado = ImportaArquivo(dm, painel, m_agente.cns, arquivo, *marca);
    marca.reset();
    if (resultado.concluido())
        painel.setProgressoAgentes(2);
    atualiza();
    if (resultado.ok())
        m_contexto.mensagem(u"Processo concluído!"_s);
    else
        m_contexto.mensagem(resultado.texto());
}
