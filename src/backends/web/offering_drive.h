// The page's drives: folders held in memory (dos/memory_drive.h) that hand
// every file the program writes to the page when it is closed, so that the
// page can offer it as a download. Nothing is written anywhere else.
#pragma once

#include <functional>
#include <string>

#include "dos/memory_drive.h"

namespace kv::web {

class OfferingDrive : public dos::MemoryDrive {
public:
    // `offer` gets the file's name (its drive path, "\"-separated, without
    // the drive) and its whole content each time a written file is closed.
    using Offer = std::function<void(const std::string& name, const std::string& content)>;
    explicit OfferingDrive(Offer offer);

    int open(const dos::DrivePath& file, bool write, std::unique_ptr<dos::DriveFile>& out) override;
    int create(const dos::DrivePath& file, std::unique_ptr<dos::DriveFile>& out) override;

private:
    void wrap(const dos::DrivePath& file, std::unique_ptr<dos::DriveFile>& out);

    Offer offer_;
};

}  // namespace kv::web
