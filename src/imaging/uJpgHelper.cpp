#include "imaging/uJpgHelper.h"

#include <csetjmp>
#include <cstdio>
#include <string>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace orvalis {
namespace {

// A progressive picture may hold any number of scans; beyond this many it is refused
// rather than decoded for minutes.
constexpr int MaxScans = 500;

// Everything the libjpeg calls share. It is a plain C struct on purpose: libjpeg reports
// errors through error_exit, which longjmps here, so the frames it jumps across must hold
// nothing with a destructor.
struct JpegJob {
  jpeg_decompress_struct cinfo = {};
  jpeg_error_mgr errors = {};
  jpeg_progress_mgr progress = {};
  std::jmp_buf jump = {};
  bool created = false;
  char message[JMSG_LENGTH_MAX] = {};
};

JpegJob* JobOf(j_common_ptr cinfo) {
  return reinterpret_cast<JpegJob*>(cinfo);
}

[[noreturn]] void JpegFail(j_common_ptr cinfo) {
  JpegJob* job = JobOf(cinfo);
  cinfo->err->format_message(cinfo, job->message);
  std::longjmp(job->jump, 1);
}

// Warnings are passed over as djpeg passes them, except the end of the data arriving
// before the picture is complete: that picture is truncated.
void JpegMessage(j_common_ptr cinfo, int level) {
  if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    JpegFail(cinfo);
}

void JpegProgress(j_common_ptr cinfo) {
  const j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > MaxScans) {
    std::snprintf(JobOf(cinfo)->message, JMSG_LENGTH_MAX, "more than %d scans", MaxScans);
    std::longjmp(JobOf(cinfo)->jump, 1);
  }
}

// Reads the header and chooses the output: grey stays grey, everything that libjpeg can
// turn into colour becomes blue, green, red. Returns false with job->message set.
[[nodiscard]] bool ReadJpegHeader(JpegJob* job, const uint8_t* data, size_t size) {
  if (setjmp(job->jump))
    return false;
  jpeg_create_decompress(&job->cinfo);
  job->created = true;
  job->cinfo.progress = &job->progress;
  jpeg_mem_src(&job->cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&job->cinfo, TRUE);
  switch (job->cinfo.jpeg_color_space) {
  case JCS_GRAYSCALE:
    job->cinfo.out_color_space = JCS_GRAYSCALE;
    break;
  case JCS_YCbCr:
  case JCS_RGB:
    job->cinfo.out_color_space = JCS_EXT_BGR;
    break;
  default:
    std::snprintf(job->message, sizeof job->message, "colour space %d is not supported",
                  static_cast<int>(job->cinfo.jpeg_color_space));
    return false;
  }
  job->cinfo.dct_method = JDCT_ISLOW;
  job->cinfo.do_fancy_upsampling = TRUE;
  job->cinfo.scale_num = 1;
  job->cinfo.scale_denom = 1;
  return true;
}

// Decodes every scan line into pixels, rows of rowBytes. Returns false with job->message.
[[nodiscard]] bool ReadJpegRows(JpegJob* job, uint8_t* pixels, size_t rowBytes, int components) {
  if (setjmp(job->jump))
    return false;
  jpeg_start_decompress(&job->cinfo);
  if (job->cinfo.output_components != components ||
      job->cinfo.output_width != job->cinfo.image_width ||
      job->cinfo.output_height != job->cinfo.image_height) {
    std::snprintf(job->message, sizeof job->message, "unexpected output format");
    return false;
  }
  while (job->cinfo.output_scanline < job->cinfo.output_height) {
    JSAMPROW row = pixels + size_t{job->cinfo.output_scanline} * rowBytes;
    jpeg_read_scanlines(&job->cinfo, &row, 1);
  }
  return true;
}

struct JpegReader {
  JpegJob job;
  JpegReader() {
    job.cinfo.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = JpegFail;
    job.errors.emit_message = JpegMessage;
    job.progress.progress_monitor = JpegProgress;
  }
  ~JpegReader() {
    if (job.created)
      jpeg_destroy_decompress(&job.cinfo);
  }
};

[[noreturn]] void Refuse(const JpegJob& job) {
  throw ImageError(std::string("JPEG: ") + job.message);
}

} // namespace

void TJpgHelper::Decode(TByteStream& stream, int32_t) {
  JpegReader reader;
  JpegJob& job = reader.job;
  static_assert(offsetof(JpegJob, cinfo) == 0, "JobOf finds the job from its cinfo");
  const std::span<const uint8_t> bytes = stream.Take(stream.Remaining());
  if (!ReadJpegHeader(&job, bytes.data(), bytes.size()))
    Refuse(job);

  const bool grey = job.cinfo.out_color_space == JCS_GRAYSCALE;
  const int components = grey ? 1 : 3;
  const size_t size = PixelBufferBytes(job.cinfo.image_width, job.cinfo.image_height,
                                       static_cast<uint64_t>(components), "JPEG");
  const size_t rowBytes = size_t{job.cinfo.image_width} * static_cast<size_t>(components);
  std::vector<uint8_t> pixels(size);
  if (!ReadJpegRows(&job, pixels.data(), rowBytes, components))
    Refuse(job);

  Info =
      TImageInfo{static_cast<int32_t>(job.cinfo.image_width),
                 static_cast<int32_t>(job.cinfo.image_height), static_cast<uint8_t>(grey ? 8 : 24),
                 false, static_cast<uint16_t>(grey ? rkSingle8 : rkBGR24)};
  Data = std::move(pixels);
}

} // namespace orvalis
