# One entry for people and CI: `make run` and `make test` install what is missing first.
.PHONY: setup build run test

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh
