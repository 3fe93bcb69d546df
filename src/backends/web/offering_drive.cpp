/*
 * Wraps the files of a memory drive so that closing one hands its name and content to a callback.
 * Opening for writing and creating go through the base drive first, and only a file it delivered
 * is wrapped; files opened for reading stay as they are. A wrapped file passes reads and writes
 * straight on.
 */
#include "web/offering_drive.h"

namespace kv::web {

namespace {

class OfferedFile : public dos::DriveFile {
public:
    OfferedFile(std::unique_ptr<dos::DriveFile> inner, std::string name, const OfferingDrive::Offer& offer)
        : inner_(std::move(inner)), name_(std::move(name)), offer_(offer) {}

    int64_t readAt(uint64_t pos, void* buf, size_t n) override { return inner_->readAt(pos, buf, n); }
    int64_t writeAt(uint64_t pos, const void* buf, size_t n) override { return inner_->writeAt(pos, buf, n); }
    int64_t size() override { return inner_->size(); }
    int close() override {
        const int status = inner_->close();
        if (status != 0 || !offer_) return status;
        // The content is read back through the inner file after its close, so that file must still
        // answer then. An empty file is offered too, but a short read offers nothing, and the
        // caller gets the close status either way.
        const int64_t n = inner_->size();
        std::string content(static_cast<size_t>(n > 0 ? n : 0), '\0');
        if (n > 0 && inner_->readAt(0, content.data(), content.size()) != n) return status;
        offer_(name_, content);
        return status;
    }

private:
    std::unique_ptr<dos::DriveFile> inner_;
    std::string name_;
    OfferingDrive::Offer offer_;
};

}  // namespace

OfferingDrive::OfferingDrive(Offer offer) : offer_(std::move(offer)) {}

int OfferingDrive::open(const dos::DrivePath& file, bool write, std::unique_ptr<dos::DriveFile>& out) {
    const int status = MemoryDrive::open(file, write, out);
    if (status == 0 && write) wrap(file, out);
    return status;
}

int OfferingDrive::create(const dos::DrivePath& file, std::unique_ptr<dos::DriveFile>& out) {
    const int status = MemoryDrive::create(file, out);
    if (status == 0) wrap(file, out);
    return status;
}

void OfferingDrive::wrap(const dos::DrivePath& file, std::unique_ptr<dos::DriveFile>& out) {
    std::string name;
    // The parts "MAPS" and "A.TXT" become "MAPS\A.TXT".
    for (const std::string& part : file) name += (name.empty() ? "" : "\\") + part;
    out = std::make_unique<OfferedFile>(std::move(out), std::move(name), offer_);
}

}  // namespace kv::web
