#pragma once

#include "context/ParametrosMobile.h"

// What the batch run asks of the window besides the operator interface: the command that
// starts it, disabled while the run is under way, the clearing of the problems list when a
// run starts, and the eight export options, read as they stand at the moment each agent is
// exported.
class ControlesLote
{
public:
    virtual ~ControlesLote() = default;

    virtual void setBotaoHabilitado(bool habilitado) = 0;
    virtual void limpaProblemas() = 0;
    virtual OpcoesExportacao opcoesExportacao() const = 0;
};

// A face without a window (the command line): no button, nothing to clear, options fixed when
// the run starts.
class ControlesFixos : public ControlesLote
{
public:
    explicit ControlesFixos(const OpcoesExportacao &opcoes) : m_opcoes(opcoes) {}

    void setBotaoHabilitado(bool) override {}
    void limpaProblemas() override {}
    OpcoesExportacao opcoesExportacao() const override { return m_opcoes; }

private:
    OpcoesExportacao m_opcoes;
};
