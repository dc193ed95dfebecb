#include "ui/Programa.h"

#include "base/Versao.h"
#include "context/DM.h"
#include "platform/Encerramento.h"
#include "platform/InstanciaUnica.h"
#include "ui/CaixaMensagem.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/FProcura.h"
#include "ui/RelatorioErros.h"

#include <QApplication>

using namespace Qt::StringLiterals;

Programa::Programa(const Configuracao &configuracao)
    : m_janela(std::make_unique<TFMenuQueloIntegradorMobile>()),
      m_dm(std::make_unique<TDM>(configuracao))
{
    // A working file that cannot be opened is reported; the program still starts, and the
    // window's showing points the connections again.
    Protegido([this] { m_dm->DataModuleCreate(); });
    // Centred on the main window, which owns it; destroyed before the data module whose
    // connection its transaction uses.
    m_procura = std::make_unique<TFProcura>(*m_dm, m_janela.get());
    m_janela->conecta(*m_dm, *m_procura);
}

Programa::~Programa()
{
    m_procura.reset();
    m_dm.reset();
}

void Programa::atende(InstanciaUnica &guarda)
{
    QObject::connect(&guarda, &InstanciaUnica::mostrarPedido, m_janela.get(),
                     [this] { TrazParaFrente(*m_janela); });
}

void TrazParaFrente(TFMenuQueloIntegradorMobile &janela)
{
    janela.setWindowState(janela.windowState() & ~Qt::WindowMinimized);
    janela.show();
    janela.raise();
    janela.activateWindow();
}

int ExecutaPrograma(const Configuracao &configuracao)
{
    InstanciaUnica guarda(InstanciaUnica::nomePadrao(), InstanciaUnica::pastaPadrao());
    return ExecutaPrograma(configuracao, guarda);
}

int ExecutaPrograma(const Configuracao &configuracao, InstanciaUnica &guarda)
{
    if (!guarda.tenta()) {
        CaixaMensagem::mostra(nullptr, u"Este programa já está em execução!"_s, QString(),
                              Painel::Icone::Erro);
        // A copy still starting, or another program holding the name, cannot answer: the
        // message was shown all the same.
        guarda.pedeParaMostrar();
        return 0;
    }
    QCoreApplication::setApplicationName(TituloAplicacao);
    // Only "Fechar" ends the program: not the last box of a run shown over a hidden window.
    QApplication::setQuitOnLastWindowClosed(false);
    Programa programa(configuracao);
    programa.atende(guarda);
    // Asked by the system to end (logout, shutdown), the program ends as "Fechar" ends it.
    AoPedirEncerramento([] { QCoreApplication::exit(0); });
    programa.FMenuQueloIntegradorMobile().show();
    // The first showing connected to the host: its engine is loaded.
    ProtegeSaida();
    return QApplication::exec();
}
