// The application object over the thread's Win32 message queue: the loop that runs a
// frame whenever the queue is empty, the nested pump and the quit request.
#pragma once

#include "platform/Platform.h"

#include <string>

namespace orbelia::platform::win32 {

class Win32Application final : public Application {
 public:
  void setTitle(const std::string& title) override { title_ = title; }
  const std::string& title() const { return title_; }
  void setShowMainForm(bool show) override { showMainForm_ = show; }
  bool showMainForm() const override { return showMainForm_; }
  void setMainForm(Form* form) override { mainForm_ = form; }
  Form* mainForm() const override { return mainForm_; }
  void run() override;
  void processMessages() override;
  void terminate() override;
  bool terminated() const override { return terminated_; }

  // A form's native window went away; the main form's ends the loop.
  void formDestroyed(const Form& form);

 private:
  std::string title_;
  bool showMainForm_ = true;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
};

}  // namespace orbelia::platform::win32
