// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/headless_printer.h"

#include <algorithm>

namespace {

// Stands in for a real printer by keeping everything a print job does in memory. The service opens
// a context through one private function, which files a shared job record in the service's list.
// The context then writes its name, pages and outcome into that record, so the result can still be
// read after the context is gone. Events and the open-context count go straight to the service by
// reference, so the service must outlive its contexts. A job runs from StartDoc through drawing
// and NewFrame for each page to EndDoc.
class HeadlessPrinterDc : public PrinterDc {
 public:
  HeadlessPrinterDc(HeadlessPrinterService& service, std::shared_ptr<HeadlessJob> job,
                    std::optional<PageOrientation> fixed)
      : service_(service), job_(std::move(job)), fixed_(fixed) {
    if (fixed_) job_->orientation = *fixed_;
    ++service_.openContexts;
  }

  PageOrientation RequestOrientation(PageOrientation wanted) override {
    // Once the document has started the orientation is frozen, and the caller gets back the one in
    // force.
    if (!fixed_ && !job_->started) job_->orientation = wanted;
    return job_->orientation;
  }

  ~HeadlessPrinterDc() override {
    // A job that failed or was stopped after StartDoc also counts as abandoned, since only a
    // successful EndDoc sets printed.
    if (job_->started && !job_->printed) {
      job_->abandoned = true;
      service_.events.push_back("ABANDON");
    }
    job_->closed = true;
    service_.events.push_back("CLOSE");
    --service_.openContexts;
  }

  int SetAbortProc(AbortProc procedure) override {
    abort_ = procedure;
    service_.events.push_back("SETABORTPROC");
    return 1;
  }

  int StartDoc(const std::string& name) override {
    service_.events.push_back("STARTDOC " + name);
    if (service_.failStartDoc != 0) {
      error_ = "the job could not be started";
      return service_.failStartDoc;
    }
    job_->name = name;
    job_->started = true;
    return 1;
  }

  Dc& Page() override {
    if (!page_) {
      const bool turned = job_->orientation == PageOrientation::Landscape;
      const int shorter = std::min(service_.pageWidth, service_.pageHeight);
      const int longer = std::max(service_.pageWidth, service_.pageHeight);
      // With the default 2550 x 3300, portrait gives 2550 x 3300 and landscape 3300 x 2550,
      // whichever way round the service's two sizes are set.
      page_ = std::make_unique<RecordingDc>(turned ? longer : shorter, turned ? shorter : longer);
    }
    return *page_;
  }

  int NewFrame() override {
    service_.events.push_back("NEWFRAME");
    // The first failure sticks: later NewFrame and EndDoc calls return its code again, though
    // their events are still recorded.
    if (!job_->started || failed_ != 0) return failed_ != 0 ? failed_ : SpError;
    Page();  // a frame with nothing drawn is a blank page
    // The page is stored before the failure checks, so with failNewFrameAt at 2 the job still
    // holds two pages.
    job_->pages.push_back(page_->Primitives());
    page_.reset();
    const int number = int(job_->pages.size());
    if (service_.onNewFrame) service_.onNewFrame(number);
    if (service_.failNewFrameAt == number) {
      error_ = "the printer went away";
      return failed_ = SpError;
    }
    if (abort_ != nullptr && abort_(this, 0) == 0) return failed_ = SpAppAbort;
    return 1;
  }

  int EndDoc() override {
    service_.events.push_back("ENDDOC");
    if (!job_->started || failed_ != 0) return failed_ != 0 ? failed_ : SpError;
    if (service_.failEndDoc != 0) {
      error_ = "the job could not be handed over";
      return failed_ = service_.failEndDoc;
    }
    job_->printed = true;
    return 1;
  }

  std::string Destination() const override { return job_->destination; }
  std::string Error() const override { return error_; }

 private:
  HeadlessPrinterService& service_;
  std::shared_ptr<HeadlessJob> job_;
  std::optional<PageOrientation> fixed_;  // the one orientation the pages may have
  AbortProc abort_ = nullptr;
  std::unique_ptr<RecordingDc> page_;
  int failed_ = 0;
  std::string error_;
};

}  // namespace

HeadlessPrinterService::HeadlessPrinterService() = default;
HeadlessPrinterService::~HeadlessPrinterService() = default;

std::string HeadlessPrinterService::DefaultPrinterEntry() { return defaultEntry; }

std::unique_ptr<PrinterDc> HeadlessPrinterService::CreatePrinterDC(const char* driver,
                                                                   const char* device,
                                                                   const char* port) {
  (void)port;
  error_.clear();
  // The null tests must come first, because find compares each name with device as a C string.
  if (driver == nullptr || device == nullptr ||
      std::find(destinations.begin(), destinations.end(), device) == destinations.end()) {
    error_ = std::string("there is no printer named ") + (device ? device : "");
    return nullptr;
  }
  return Open(device, forcedOrientation);
}

std::unique_ptr<PrinterDc> HeadlessPrinterService::PrintDialog(PrintDialogState& state) {
  ++dialogs;
  events.push_back("DIALOG");
  state.cancelled = dialogChoice.empty();
  if (dialogChoice.empty()) {
    error_ = "the print dialog was cancelled";
    return nullptr;
  }
  state.lastDestination = dialogChoice;
  // A value is passed in either case, so RequestOrientation cannot turn pages opened through the
  // dialog; CreatePrinterDC may pass none, which leaves them free.
  return Open(dialogChoice, forcedOrientation.value_or(state.orientation));
}

std::unique_ptr<PrinterDc> HeadlessPrinterService::Open(const std::string& destination,
                                                        std::optional<PageOrientation> fixed) {
  events.push_back("OPEN " + destination);
  auto job = std::make_shared<HeadlessJob>();
  job->destination = destination;
  jobs.push_back(job);
  return std::make_unique<HeadlessPrinterDc>(*this, job, fixed);
}
