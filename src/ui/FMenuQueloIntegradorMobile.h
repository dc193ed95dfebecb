#pragma once

#include "context/ParametrosMobile.h"
#include "sync/Agendamento.h"

#include <memory>
#include <optional>

#include <QWidget>

class MaskEdit;
class OperacaoEmAndamento;
class Painel;
class PainelJanela;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolButton;
class TDM;
class TFProcura;

// The program's working window: the login, the agent chosen for the single-agent commands,
// the batch page, the export options, the FTP account, and the progress and log of every run.
// Controls bear the names the operators' guides and the support staff know them by.
//
// Its handlers live in files by subject: FMenuQueloIntegradorMobile.cpp (controls, keys,
// showing), Login.cpp, SelecaoAgente.cpp, ComandosAgente.cpp, Opcoes.cpp, Conexao.cpp,
// Lote.cpp (batch run and schedule), Bandeja.cpp (tray, closing, start at logon).
class TFMenuQueloIntegradorMobile : public QWidget
{
    Q_OBJECT

public:
    explicit TFMenuQueloIntegradorMobile(QWidget *parent = nullptr);
    ~TFMenuQueloIntegradorMobile() override;

    // The data module and the search dialog, created after the window.
    void conecta(TDM &dm, TFProcura &procura);
    TDM &DM() const;
    TFProcura &FProcura() const;
    // The window as the engine's operator interface: its log, gauges, labels and boxes.
    Painel &painel() const;

    // Runs a handler of the window: an error that escapes it has the host transaction
    // rolled back and reaches the application's error report.
    template <typename F> void executa(F &&handler);

    // Showing and login.
    void FormShow();
    void BValidarClick();
    void HabilitaItens();
    void DesabilitaItens();

    // Choosing the agent and the dates.
    void ECodProfissionalExit();
    void SPProfissionalClick();
    void MEDataInicialExit();
    void MEDataFinalExit();

    // The single-agent commands.
    void BTransferirParaMobileClick();
    void BBaixarArquivoFtpClick();

    // Schedule and options.
    void BGravarClick();
    void BGravarDadosClick();
    void CBCartaoSusTodosClick();
    ParametrosMobile parametrosDosControles() const;
    void mostraParametros(const ParametrosMobile &parametros);

    // The connection tab.
    void BGravarConexaoClick();
    void Button3Click();

    // The batch run of every marked agent and its schedule.
    void BBaixarNuvemTodosClick();
    void Timer1Timer();
    // The clock the schedule reads (tests hand in their own).
    void setRelogio(Relogio relogio);

    // Tray and start at logon.
    void FormCloseQuery();
    void TrayIcon1DblClick();
    void Abrir1Click();
    void Atualizar1Click();
    void Fechar1Click();
    void Button1Click();
    void Button2Click();
    // Whether closing hides the window into the tray; without a tray it is minimised so it can
    // always come back. Taken from the desktop at start; tests set it.
    bool usaBandeja() const { return m_usaBandeja; }
    void setUsaBandeja(bool usa);

    // A handler that works on the data module takes the program's one-operation mark first.
    // While another operation holds it, the operator is told to wait ("Aguarde: já há uma
    // operação em andamento (...)") and false comes back; nothing is started.
    bool tomaMarca(std::optional<OperacaoEmAndamento> &marca, const QString &descricao);

    // Top.
    QLabel *Label1;
    QLineEdit *EUsuario;
    QLabel *Label2;
    QLineEdit *ESenha;
    QPushButton *BValidar;
    QPushButton *Button1;
    QPushButton *Button2;

    QTabWidget *PageControl1;

    // "Selecionar um ACS".
    QWidget *TSUnico;
    QLabel *Label3;
    QLineEdit *ECodProfissional;
    QToolButton *SPProfissional;
    QLabel *LNomeProfissional;
    QLabel *Label6;
    QLabel *LCns;
    QLabel *Label4;
    MaskEdit *MEDataInicial;
    QLabel *Label5;
    MaskEdit *MEDataFinal;
    QPushButton *BTransferirParaMobile;
    QPushButton *BBaixarArquivoFtp;

    // "Selecionar todos os ACS".
    QWidget *TSTodos;
    QGroupBox *GBAgendamento;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    MaskEdit *MEHorario1;
    MaskEdit *MEHorario2;
    MaskEdit *MEHorario3;
    QPushButton *BGravar;
    QPushButton *BBaixarNuvemTodos;
    QLabel *LSituacao;

    // "ACS com problemas de recebimento".
    QWidget *TSProblemas;
    QPlainTextEdit *MProblemas;

    // "Opções".
    QWidget *TSOpcoes;
    QCheckBox *CBIncluirTodasAreas;
    QCheckBox *CBIncluirTodasMicro;
    QCheckBox *CBCartaoSusTodos;
    QCheckBox *CBCartaoSus7;
    QCheckBox *CBCartaoSus8;
    QCheckBox *CBCartaoSusBranco;
    QCheckBox *CBCartaoSusBloqAlt;
    QCheckBox *CBCartaoSusBloqInc;
    QPushButton *BGravarDados;

    // "Conexão".
    QWidget *TSConexao;
    QLabel *Label10;
    QLineEdit *EUser;
    QLabel *Label11;
    QLineEdit *EPassword;
    QLabel *Label12;
    QLineEdit *EHost;
    QPushButton *BGravarConexao;
    QPushButton *Button3;
    QPlainTextEdit *Memo2;

    // Bottom.
    QProgressBar *Gauge2;
    QProgressBar *Gauge1;
    QLabel *LFtp;
    QPlainTextEdit *Memo1;

    // Not on the window: the schedule's tick and the notification-area icon with its menu.
    QTimer *Timer1;
    QSystemTrayIcon *TrayIcon1;
    QMenu *PopupMenu1;
    QAction *Abrir1;
    QAction *Atualizar1;
    QAction *Fechar1;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void montaControles();
    QWidget *montaTopo();
    void montaTSUnico();
    void montaTSTodos();
    void montaTSOpcoes();
    void montaTSConexao();
    QWidget *montaRodape();
    void defineOrdemTab();
    void ligaEventos();
    void montaBandeja();
    void sincronizaTodos();

    void mostraConexao(bool visivel);
    void preencheContaFtp();
    bool usuarioCadastrado(const QString &usuario, const QString &senha);
    void ajustaData(MaskEdit *campo);
    bool preparaProcura();
    void gravaParametros(void (*grava)(TDM &, const ParametrosMobile &), const QString &descricao);
    // A plain box, as the commands show their messages.
    void mensagem(const QString &texto);
    // The box of a failed database step: the error's text, "Erro, verifique os dados
    // digitados." and the error icon.
    void mostraErroDigitado(const QString &texto);
    void desfazTransacaoHost();
    void relataErro(const std::exception &erro);

    TDM *m_dm = nullptr;
    TFProcura *m_procura = nullptr;
    std::unique_ptr<PainelJanela> m_painel;
    // The code field's exit shows boxes, which move the focus: it must not run inside itself.
    bool m_saindoDoCodigo = false;
    Relogio m_relogio = RelogioDoSistema;
    bool m_usaBandeja = false;
};

template <typename F> void TFMenuQueloIntegradorMobile::executa(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        relataErro(e);
    }
}
