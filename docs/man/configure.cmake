# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DIN=… -DOUT=… -DCOMMON=… -DVERSION=… -DDATE=… -DTEMPLATES_FILE=…
#       -DPHRASE_FOLDER=… -DRATINGS_FILE=… -DTEMPLATE_COUNT=… -DASK_EVERY=… -P configure.cmake
file(READ "${COMMON}" _common)
string(CONFIGURE "${_common}" COMMON @ONLY)
configure_file("${IN}" "${OUT}" @ONLY)
