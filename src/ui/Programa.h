#pragma once

#include <memory>

class Configuracao;
class InstanciaUnica;
class TDM;
class TFMenuQueloIntegradorMobile;
class TFProcura;

// The running program's three long-lived objects, created in this order and living until
// it ends: the main window, the data module (its mobile connection opened on the working
// file) and the search dialog.
class Programa
{
public:
    explicit Programa(const Configuracao &configuracao);
    ~Programa();
    Programa(const Programa &) = delete;
    Programa &operator=(const Programa &) = delete;

    TFMenuQueloIntegradorMobile &FMenuQueloIntegradorMobile() { return *m_janela; }
    TDM &DM() { return *m_dm; }
    TFProcura &FProcura() { return *m_procura; }

    // The main window answers a later copy's request to come to the front.
    void atende(InstanciaUnica &guarda);

private:
    std::unique_ptr<TFMenuQueloIntegradorMobile> m_janela;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFProcura> m_procura;
};

// Brings a window to the front at its normal size, shown if it was hidden.
void TrazParaFrente(TFMenuQueloIntegradorMobile &janela);

// The window program: one copy per logon. A later copy tells the operator "Este programa já
// está em execução!", asks the running copy to come to the front and returns 0; the first
// runs the event loop until the program is told to end, and returns its status.
int ExecutaPrograma(const Configuracao &configuracao);
int ExecutaPrograma(const Configuracao &configuracao, InstanciaUnica &guarda);
