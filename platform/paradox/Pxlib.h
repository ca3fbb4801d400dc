#pragma once
// pxlib, opened on first use rather than with the program: a start that touches no Paradox table
// maps neither it nor the libraries it brings. Its header declares C functions without C linkage
// for C++.
extern "C" {
#include <paradox.h>
}

namespace zelvane::paradox {

// The pxlib functions the tables use, by their own names.
struct TPxApi {
  decltype(&::PX_new3) PX_new3 = nullptr;
  decltype(&::PX_delete) PX_delete = nullptr;
  decltype(&::PX_strdup) PX_strdup = nullptr;
  decltype(&::PX_create_fp) PX_create_fp = nullptr;
  decltype(&::PX_open_fp) PX_open_fp = nullptr;
  decltype(&::PX_close) PX_close = nullptr;
  decltype(&::PX_set_value) PX_set_value = nullptr;
  decltype(&::PX_set_parameter) PX_set_parameter = nullptr;
  decltype(&::PX_set_blob_fp) PX_set_blob_fp = nullptr;
  decltype(&::PX_put_data_blob) PX_put_data_blob = nullptr;
  decltype(&::PX_put_data_short) PX_put_data_short = nullptr;
  decltype(&::PX_put_data_double) PX_put_data_double = nullptr;
  decltype(&::PX_get_data_short) PX_get_data_short = nullptr;
  decltype(&::PX_get_data_double) PX_get_data_double = nullptr;
  decltype(&::PX_get_num_fields) PX_get_num_fields = nullptr;
  decltype(&::PX_get_field) PX_get_field = nullptr;
  decltype(&::PX_get_recordsize) PX_get_recordsize = nullptr;
  decltype(&::PX_get_num_records) PX_get_num_records = nullptr;
  decltype(&::PX_get_record) PX_get_record = nullptr;
};

// The library loaded and booted once. Throws EParadoxError when it cannot be loaded.
const TPxApi& Px();

} // namespace zelvane::paradox
