#pragma once

#include "context/Agente.h"
#include "historico/Execucao.h"

#include <QDialog>
#include <QList>

class ContextoJanela;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// One agent's history: his runs, newest first, with what each did, and the records his
// receiving runs set aside, which "Reimportar" brings in again from the copy that holds them.
class DialogoHistorico : public QDialog
{
    Q_OBJECT

public:
    DialogoHistorico(ContextoJanela &contexto, const Agente &agente, QWidget *parent = nullptr);

    // Reads the agent's runs and records set aside again.
    void atualiza();
    // Logged in: "Reimportar" may run.
    void setReimportacaoHabilitada(bool habilitada);

private:
    void mostraExecucoes(const QList<Execucao> &execucoes);
    void mostraSeparados();
    void habilitaReimportar();
    void BReimportarClick();

    ContextoJanela &m_contexto;
    Agente m_agente;
    // The rows of GSeparados, in its order.
    QList<RegistroSeparado> m_separados;
    bool m_reimportacao = false;

    QLabel *LFalhaHistorico;
    QTabWidget *PCHistorico;
    QTableWidget *GExecucoes;
    QTableWidget *GSeparados;
    QPushButton *BReimportar;
    QPushButton *BFechar;
};
