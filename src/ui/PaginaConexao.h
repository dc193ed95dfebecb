#pragma once

#include "context/Configuracao.h"

#include <QWidget>

class ContextoJanela;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The page "Conexão", shown in the service mode only: the integrator's FTP account and the
// tablets' connection file.
class PaginaConexao : public QWidget
{
    Q_OBJECT

public:
    explicit PaginaConexao(ContextoJanela &contexto, QWidget *parent = nullptr);

    // Fills the boxes with the account kept in Config.ini.
    void preencheContaFtp();
    // The account as typed in the boxes: what every transfer connects with.
    ContaFtp contaFtp() const;
    // Puts the page's controls in the window's tab order after `anterior`; returns the last.
    QWidget *encadeiaTab(QWidget *anterior);

private:
    void BGravarConexaoClick();
    void Button3Click();
    void BTestarConexaoClick();

    ContextoJanela &m_contexto;
    QLabel *Label10;
    QLineEdit *EUser;
    QLabel *Label11;
    QLineEdit *EPassword;
    QLabel *Label12;
    QLineEdit *EHost;
    QPushButton *BGravarConexao;
    QPushButton *Button3;
    QPushButton *BTestarConexao;
    QPlainTextEdit *Memo2;
};
