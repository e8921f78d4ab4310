# The two commands of the README. Both install what is missing first.
.PHONY: run test build deps clean

deps:
	scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	scripts/run-window

test: build
	ctest --preset default

clean:
	rm -rf build
