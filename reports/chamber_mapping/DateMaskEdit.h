#pragma once
#include <QDate>
#include <QLineEdit>

// A date editor with the masked input "99/99/9999" that may also be left empty.
// date() is the typed date, or an invalid date while the editor is empty or
// holds something that is not a calendar date.
class DateMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateMaskEdit(QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& date);  // an invalid date empties the editor
    void clearDate();

    // No digit typed at all.
    bool isEmptyDate() const;
    // Something typed that is not a whole calendar date (a half-typed date included).
    bool holdsInvalidDate() const;

    // Brings the focus back with the whole text selected, once any message box
    // that is up has been answered: a refused date is corrected where it was typed.
    void takeBackFocus();
};
