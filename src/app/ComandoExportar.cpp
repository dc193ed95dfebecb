/*
 * Parses the code and the optional dates completely before ExecutaOperacao takes the lock, so a
 * usage error or a bad date returns 2 with nothing opened. The operation then sets up the
 * connections, loads the saved options, looks up the agent and passes it all to ExportaParaMobile.
 * A result that is not ok gives 1; an exception becomes 2 in ExecutaOperacao.
 */
#include "app/ComandoExportar.h"

#include "app/ExecucaoComando.h"
#include "app/PainelConsole.h"
#include "app/ResumoDoComando.h"
#include "app/SaidaConsole.h"
#include "base/Regional.h"
#include "context/Agente.h"
#include "context/DM.h"
#include "context/ParametrosMobileHost.h"
#include "export/ExportaParaMobile.h"

#include <QDate>
#include <QTextStream>

using namespace Qt::StringLiterals;

int ComandoExportar(const Configuracao &configuracao, const QStringList &argumentos)
{
    QTextStream &erros = SaidaConsole::erros();
    // A working copy, because the parsing takes arguments off its front.
    QStringList resto = argumentos;
    if (resto.isEmpty() || resto.first().startsWith(u"--")) {
        erros << "Uso: exportar CODIGO [--de DD/MM/AAAA] [--ate DD/MM/AAAA]" << Qt::endl;
        return 2;
    }
    const QString codigo = resto.takeFirst();
    const PeriodoVisitas padrao = PeriodoPadraoVisitas(QDate::currentDate());
    // Each end is replaced on its own: `--de` alone keeps the default final date. An option given
    // twice keeps its last value.
    QString de = padrao.inicial;
    QString ate = padrao.final;
    while (!resto.isEmpty()) {
        const QString opcao = resto.takeFirst();
        // The option's name is already taken off, so an empty list here means its value is
        // missing, as in `123 --de`.
        if ((opcao != u"--de" && opcao != u"--ate") || resto.isEmpty()) {
            erros << "Uso: exportar CODIGO [--de DD/MM/AAAA] [--ate DD/MM/AAAA]" << Qt::endl;
            return 2;
        }
        const QString data = resto.takeFirst();
        // Checked here, before the template is emptied, rather than by the visit select.
        if (!textoParaData(data).isValid()) {
            erros << "Data inválida em " << opcao << ": " << data << Qt::endl;
            return 2;
        }
        (opcao == u"--de" ? de : ate) = data;
    }
    return ExecutaOperacao(configuracao, u"exportação"_s, [&](TDM &dm, PainelConsole &painel) {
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
                erros << resultado.texto() << Qt::endl;
            return 1;
        }
        painel.mensagem(u"Processo concluído!"_s, QString(), Painel::Icone::Informacao);
        return 0;
    });
}
