import { Component } from 'react';
import './renderFailure.css';

export const RENDER_FAILURE_MESSAGE = 'Не удалось показать эту страницу.';
export const HOME_BUTTON_TEXT = 'На главную';

/**
 * Catches what the UI below it fails to draw, so that a render error never leaves an empty
 * window: the error is logged and a short message with a way home takes the place of the
 * content. A new `resetKey` (another page) or the way home draws the content again.
 */
export class RenderFailure extends Component {
  state = { failed: false, resetKey: undefined };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  static getDerivedStateFromProps({ resetKey }, state) {
    if (resetKey === state.resetKey) return null;
    return { failed: false, resetKey };
  }

  componentDidCatch(error, info) {
    console.error('Ошибка отображения:', error, info?.componentStack ?? '');
  }

  goHome = () => {
    this.setState({ failed: false });
    this.props.onHome();
  };

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="render-failure" role="alert">
        <p className="render-failure-text">{RENDER_FAILURE_MESSAGE}</p>
        <button type="button" className="render-failure-home" onClick={this.goHome}>
          {HOME_BUTTON_TEXT}
        </button>
      </div>
    );
  }
}
