// A number box takes, as it is typed, only what is or may still become a number of its
// field; what it then holds is checked again when a command reads it.
#pragma once

#include <QValidator>

#include "base/number_text.h"

namespace nx::gui {

class NumberValidator : public QValidator {
 public:
  NumberValidator(base::NumberField field, QObject* parent) : QValidator(parent), field_(field) {}
  State validate(QString& input, int& pos) const override;

 private:
  base::NumberField field_;
};

}  // namespace nx::gui
