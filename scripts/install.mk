# Included by the Makefile: make install, make uninstall, make package.

# What `make build` leaves for an install: the two programs and the icons.
QEL_BUILT = $(BUILD_DIR)/app/envelope-printer $(BUILD_DIR)/app/envelope-maintenance \
            $(BUILD_DIR)/icons/256x256/envelope-printer.png

.PHONY: install uninstall package built-programs

# An ordinary user builds the two programs (no tests) if need be. root never
# compiles in the checkout: it installs what `make build` built, or says so.
built-programs:
ifeq ($(shell id -u),0)
	@for f in $(QEL_BUILT); do \
	  if [ ! -e "$$f" ]; then \
	    echo "$(BUILD_DIR) 中还没有构建好的程序：请先以普通用户运行 make build，再运行 sudo make $(MAKECMDGOALS)（root 不在源代码中编译）。" >&2; \
	    exit 1; \
	  fi; \
	done
else
	$(MAKE) configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target envelope-printer envelope-maintenance
endif

# Copies the programs, stripped, with links, desktop entries, icons, metainfo,
# manual pages and licence below PREFIX; every file goes into
# $(BUILD_DIR)/install_manifest.txt for `make uninstall`. Installs no packages.
install: built-programs
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip
ifeq ($(shell id -u),0)
	@# The record stays the build folder owner's, as the rest of the build.
	chown --reference=$(BUILD_DIR) $(BUILD_DIR)/install_manifest.txt
	-@chown --reference=$(BUILD_DIR) $(BUILD_DIR)/install_directories.txt 2>/dev/null
endif

# Removes exactly what the last `make install` from this build folder wrote,
# and the folders it created, when they are empty.
uninstall:
	cmake -DBUILD_DIR=$(abspath $(BUILD_DIR)) -P cmake/Uninstall.cmake

# envelope-printer_<version>_<arch>.deb in $(BUILD_DIR), from the programs built there.
package: built-programs
	bash scripts/build-deb.sh $(BUILD_DIR)
