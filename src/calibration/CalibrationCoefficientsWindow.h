// The calibration coefficient report window: every calibration coefficient of the source, the
// controller temperature, the last calibration date and the calibration equipment used. From it
// the technician prints the coefficient report, saves the coefficients as a calibration file
// (.cal), and loads such a file to write its coefficients back into the source. It is modal and
// reads the coefficients again each time it is activated.
#pragma once

#include <QDialog>
#include <array>

#include "calibration/CalCoefficients.h"
#include "calibration/CalEquipment.h"
#include "calibration/CalFile.h"
#include "platform/FileDialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CalibrationCoefficientsWindow : public QDialog {
    Q_OBJECT
public:
    explicit CalibrationCoefficientsWindow(QWidget *parent = nullptr);

    // Writes the calibration file at path; false after the critical box that says why.
    bool SaveCalDataFile(const QString &path);
    // Reads the calibration file at path into the labels, with the model and serial questions.
    // False, with every label unchanged, when a question is declined or the file cannot be read
    // (said in a message) or holds a coefficient that is not a plain number (likewise).
    bool LoadCalDataFile(const QString &path);
    // Prints the coefficient report; false after the messages that say it failed.
    bool PrintReport();

    bool CalDataSaved() const { return mCalDataSaved; }
    const QString &LastCalDate() const { return mLastCalDate; }
    // The coefficients as the labels show them.
    const CalCoefficientSet &Coefficients() const { return mCoefficients; }

protected:
    // Every way of closing comes here: the equipment is stored and an unsaved set is offered
    // for saving.
    void reject() override;

private:
    void BuildControls();
    void Form_Load();
    void Form_Activate();
    void Form_QueryUnload();
    void cmdSaveCalData_Click();
    void cmdLoadCalData_Click();
    void cmdPrint_Click();

    void ShowCoefficients();
    void FillEquipmentFields();
    void CollectEquipmentFields();
    CalReportFacts ReportFacts(const QString &optionLabels) const;
    // True when every coefficient was read (or loaded); else says so, with consequence, in a
    // message.
    bool CoefficientsComplete(const QString &consequence);

    std::array<QLabel *, 3> lblOutCoef{};
    std::array<QLabel *, 6> lblMeasCoef{};
    std::array<QLabel *, 3> lblPhaseCal{};
    std::array<QLabel *, 3> lblPhC{};
    std::array<QLabel *, 3> lblOutPhase{};
    std::array<QLabel *, 3> lblMeasPhase{};
    QLabel *lblMeasCurrSPhase = nullptr;
    QLabel *lblTambientC = nullptr;
    QLabel *lblCalDateLbl = nullptr;
    QLabel *lblCalDate = nullptr;
    std::array<QLineEdit *, 4> txtMake{};
    std::array<QLineEdit *, 4> txtModel{};
    std::array<QLineEdit *, 4> txtSerial{};
    std::array<QLineEdit *, 4> txtCalDate{};
    QLineEdit *txtShuntFactor = nullptr;
    QLineEdit *txtCalTech = nullptr;
    QPushButton *cmdLoadCalData = nullptr;
    QPushButton *cmdSaveCalData = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdHelp = nullptr;
    CommonDialog dlgCalDataFile;

    CalCoefficientSet mCoefficients;
    CalEquipmentRec CalEquipment;
    float ControllerTemperature = 0;
    QString mLastCalDate;
    bool mCalDataSaved = false;
    bool mCoefficientsRead = true;   // false after an activation whose read lost a reply
    bool mClosed = false;
    bool mActivating = false;
};
