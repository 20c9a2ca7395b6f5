// SPDX-License-Identifier: GPL-3.0-or-later
// PDF documents over Qt, as the print job spools them:
// a QPdfWriter with the program as its creator, on any device, and a device
// that writes into an OutputFile (platform/files/output_file.h).
#pragma once
#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <QString>
#include <memory>

#include "platform/files/output_file.h"

// A write-only, sequential device whose bytes go to an OutputFile.
class OutputFileDevice : public QIODevice {
 public:
  explicit OutputFileDevice(OutputFile& file) : file_(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    return file_.Write(data, static_cast<std::size_t>(size)) ? size : -1;
  }

 private:
  OutputFile& file_;
};

// A PDF writer into device (which must outlive it) titled title, at dpi
// device units per inch, with pages of layout.
inline std::unique_ptr<QPdfWriter> NewPdfWriter(QIODevice* device, const QString& title, int dpi,
                                                const QPageLayout& layout) {
  auto writer = std::make_unique<QPdfWriter>(device);
  writer->setCreator(QStringLiteral("Zentrik"));
  writer->setTitle(title);
  writer->setResolution(dpi);
  writer->setPageLayout(layout);
  return writer;
}
