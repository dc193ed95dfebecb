#pragma once

#include "base/Relogio.h"

#include <memory>

#include <QWidget>

class Bandeja;
class ContextoJanela;
class PaginaConexao;
class PaginaOpcoes;
class PaginaProblemas;
class PaginaSituacao;
class PaginaTodos;
class PaginaUnico;
class PainelJanela;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TDM;
class TFProcura;
struct ParametrosMobile;

// The program's working window: the login, the agent chosen for the single-agent commands,
// the batch page, where each agent stands, the export options, the FTP account, and the progress
// and log of every run. Controls bear the names the operators' guides and the support staff know
// them by; tests find them by those names.
//
// The window holds the login strip at the top and the run's gauges and log at the bottom, and
// puts the rest together from a class per subject:
//   PaginaUnico      "Selecionar um ACS"
//   PaginaTodos      "Selecionar todos os ACS", the batch run
//   PaginaProblemas  "ACS com problemas de recebimento"
//   PaginaSituacao   "Situação dos ACS", with DialogoHistorico: an agent's history and the
//                    re-import of a record set aside
//   PaginaOpcoes     "Opções"
//   PaginaConexao    "Conexão"
//   Bandeja          the tray icon, its menu, and what closing the window does
//   Agenda           the batch run's schedule
//   ContextoJanela   what they all work with: data module, mark, boxes, error report
//   PainelJanela     the window as the engine's operator interface
// The window's own part: controls, tab order, Enter as Tab, showing and closing, start at
// logon, the show handler, the login (UsuarioCadastrado asks the host) and enabling.
class TFMenuQueloIntegradorMobile : public QWidget
{
    Q_OBJECT

public:
    explicit TFMenuQueloIntegradorMobile(QWidget *parent = nullptr);
    ~TFMenuQueloIntegradorMobile() override;

    // The data module and the search dialog, created after the window.
    void conecta(TDM &dm, TFProcura &procura);
    // The clock the batch run and its schedule read (tests hand in their own).
    void setRelogio(Relogio relogio);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void montaControles();
    QWidget *montaTopo();
    QWidget *montaRodape();
    void defineOrdemTab();

    // Showing and login.
    void FormShow();
    void BValidarClick();
    void HabilitaItens();
    void DesabilitaItens();
    void mostraConexao(bool visivel);

    // Start at logon.
    void Button1Click();
    void Button2Click();

    // The settings are shown on two pages: the hours on TSTodos, the options on TSOpcoes.
    ParametrosMobile parametrosDosControles() const;
    void mostraParametros(const ParametrosMobile &parametros);

    std::unique_ptr<ContextoJanela> m_contexto;
    std::unique_ptr<PainelJanela> m_painel;

    // Top.
    QLabel *Label1;
    QLineEdit *EUsuario;
    QLabel *Label2;
    QLineEdit *ESenha;
    QPushButton *BValidar;
    QPushButton *Button1;
    QPushButton *Button2;

    QTabWidget *PageControl1;
    PaginaUnico *TSUnico;
    PaginaTodos *TSTodos;
    PaginaProblemas *TSProblemas;
    PaginaSituacao *TSSituacao;
    PaginaOpcoes *TSOpcoes;
    PaginaConexao *TSConexao;

    // Bottom.
    QProgressBar *Gauge2;
    QProgressBar *Gauge1;
    QLabel *LFtp;
    QPlainTextEdit *Memo1;

    // Not on the window: the notification-area icon with its menu.
    Bandeja *m_bandeja;
};
