#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

class Configuracao;

// The whole log of one command's run, every line as a pipe or a file gets it, messages and
// summary included: one file in the settings folder's Registros (its start and the command
// name it, `2027-01-03_021500_sincronizar.log`), readable by its owner only. Opening it forgets
// the logs older than [Registros] Dias. A log that cannot be written costs one line on standard
// error, never the run.
class LogDoComando
{
public:
    LogDoComando(const Configuracao &configuracao, const QString &comando,
                 const QDateTime &agora = QDateTime::currentDateTime());
    ~LogDoComando();
    LogDoComando(const LogDoComando &) = delete;
    LogDoComando &operator=(const LogDoComando &) = delete;

    // Empty when the file could not be made.
    QString caminho() const;

private:
    QFile m_arquivo;
};

QString PastaRegistros(const Configuracao &configuracao);

// Removes the logs of `pasta` whose name says they started before `limite`; other files stay.
void PodaRegistros(const QString &pasta, const QDateTime &limite);
